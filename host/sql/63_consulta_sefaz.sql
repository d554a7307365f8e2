-- The clients' registration check run before an export: what it writes on
-- the client (an occurrence for every query, with the authority's reply, and
-- a blocking record when the registration is no longer enabled) and who may
-- release orders without it.

CREATE SEQUENCE kovra_fin.sq_ocorrencia_cliente AS integer;
-- TIPO_CONSULTA 'Z' = automatic SEFAZ query; NOME_ARQUIVO/ARQUIVO the reply
-- XML kept as a file attached to the occurrence.
CREATE TABLE kovra_fin.ocorrencia_cliente (
    sequencial_ocorrencia_cliente  integer       NOT NULL,
    codigo_cliente                 integer       NOT NULL,
    data                           timestamp(0)  NOT NULL,
    tipo_consulta                  varchar(1),
    tipo_ocorrencia                numeric(2)    NOT NULL DEFAULT 0,
    historico                      varchar(400),
    data_criacao                   timestamp(0),
    usuario                        varchar(60),
    nome_arquivo                   varchar(200),
    arquivo                        text,
    CONSTRAINT pk_ocorrencia_cliente PRIMARY KEY (sequencial_ocorrencia_cliente),
    CONSTRAINT fk_ocorrencia_cliente_cliente FOREIGN KEY (codigo_cliente)
        REFERENCES kovra_fin.cliente (codigo_cliente)
);
CREATE INDEX ix_ocorrencia_cliente_cliente ON kovra_fin.ocorrencia_cliente (codigo_cliente);

CREATE SEQUENCE kovra_fin.sq_historico_bloqueio_cliente AS integer;
-- TIPO 'B' blocked, 'L' released; TIPO_MOTIVO 7 = inactive at SEFAZ.
CREATE TABLE kovra_fin.historico_bloqueio_cliente (
    id_historico_bloqueio  integer       NOT NULL,
    data                   timestamp(0)  NOT NULL,
    motivo                 varchar(200),
    tipo                   varchar(1)    NOT NULL,
    codigo_cliente         integer       NOT NULL,
    usuario                varchar(60),
    tipo_motivo            numeric(3),
    CONSTRAINT pk_historico_bloqueio_cliente PRIMARY KEY (id_historico_bloqueio),
    CONSTRAINT fk_historico_bloqueio_cliente FOREIGN KEY (codigo_cliente)
        REFERENCES kovra_fin.cliente (codigo_cliente)
);
CREATE INDEX ix_historico_bloqueio_cliente ON kovra_fin.historico_bloqueio_cliente (codigo_cliente);

-- The employee behind a database user, and whether that user may release
-- orders whose clients were not consulted (1 = may).
ALTER TABLE kovra_rh.funcionario
    ADD COLUMN username                    varchar(60),
    ADD COLUMN libera_pedido_sem_sintegra  numeric(1) NOT NULL DEFAULT 0;
CREATE UNIQUE INDEX uk_funcionario_username ON kovra_rh.funcionario (username);
