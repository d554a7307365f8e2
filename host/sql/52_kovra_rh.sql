-- Human-resources module: employees.  The drivers of the manifests and the
-- delivery assistants are employees; each is an entity (name and CPF in
-- KOVRA_VEN.ENTIDADE).  ID_MOTORISTA_TRAFEGUS is the person's id at the
-- Trafegus risk-management service once registered there.
CREATE SEQUENCE kovra_rh.sq_funcionario AS integer;
CREATE TABLE kovra_rh.funcionario (
    codigo_funcionario     integer      NOT NULL,
    id_entidade            integer      NOT NULL,
    funcao                 varchar(1)   NOT NULL DEFAULT 'M',
    numero_cnh             varchar(20),
    ativo                  numeric(1)   NOT NULL DEFAULT 1,
    id_motorista_trafegus  integer,
    CONSTRAINT pk_funcionario PRIMARY KEY (codigo_funcionario),
    -- 'M' driver, 'A' delivery assistant
    CONSTRAINT ck_funcionario_funcao CHECK (funcao IN ('M', 'A')),
    CONSTRAINT fk_funcionario_entidade FOREIGN KEY (id_entidade)
        REFERENCES kovra_ven.entidade (id_entidade)
);
CREATE INDEX ix_funcionario_entidade ON kovra_rh.funcionario (id_entidade);
