-- Fiscal module: companies of the installation and fixed assets.

-- LATITUDE and LONGITUDE place the company's depot, where its routes start
-- and end; decimal texts with a point ("-23.550520"), as for clients.
CREATE TABLE kovra_fis.empresa (
    codigo_empresa      integer      NOT NULL,
    razao_social        varchar(100) NOT NULL,
    nome_fantasia       varchar(60),
    cgc                 varchar(18),
    inscricao_estadual  varchar(20),
    endereco            varchar(100),
    numero              varchar(10),
    bairro              varchar(60),
    cidade              varchar(60),
    uf                  varchar(2),
    cep                 varchar(9),
    telefone            varchar(20),
    latitude            varchar(20),
    longitude           varchar(20),
    CONSTRAINT pk_empresa PRIMARY KEY (codigo_empresa)
);

ALTER TABLE kovra.usuario_empresa
    ADD CONSTRAINT fk_usuario_empresa_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES kovra_fis.empresa (codigo_empresa);

-- Fixed assets; a vehicle of the fleet may be registered as one.
CREATE SEQUENCE kovra_fis.sq_bem AS integer;
CREATE TABLE kovra_fis.bem (
    id_bem             integer      NOT NULL,
    codigo_empresa     integer      NOT NULL,
    descricao          varchar(100) NOT NULL,
    numero_patrimonio  varchar(20),
    data_aquisicao     timestamp(0) without time zone,
    valor_aquisicao    numeric(15,2),
    CONSTRAINT pk_bem PRIMARY KEY (id_bem),
    CONSTRAINT fk_bem_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES kovra_fis.empresa (codigo_empresa)
);

-- Accounting inconsistencies of a failed online posting, as the ERP's
-- accounting records them for the plug-in to list.  The table is shared by
-- every session: each row carries the backend of the session that recorded
-- it (as the list table does), so a session lists and clears only its own.
CREATE TABLE kovra_fis.inconsistencia_contabilizacao (
    id_inconsistencia  serial        NOT NULL,
    sessao             integer       NOT NULL DEFAULT pg_backend_pid(),
    codigo_empresa     integer       NOT NULL,
    data               timestamp(0) without time zone NOT NULL,
    chave              varchar(60),
    especie            varchar(20),
    documento          varchar(60),
    descricao_erro     varchar(4000),
    CONSTRAINT pk_inconsistencia_contabilizacao PRIMARY KEY (id_inconsistencia)
);
CREATE INDEX ix_inconsistencia_contabilizacao_sessao
    ON kovra_fis.inconsistencia_contabilizacao (sessao);

-- What the online accounting found wrong while it posted, kept until the
-- failure is reported (in the ERP a package variable of the session).  A
-- failed posting rolls its own work back, so the accounting writes these
-- rows before it raises its "CTB_ONLINE" error.  Same columns as the
-- inconsistencies they become.
CREATE TABLE kovra_fis.contabilizacao_pendencia (
    LIKE kovra_fis.inconsistencia_contabilizacao INCLUDING DEFAULTS,
    CONSTRAINT pk_contabilizacao_pendencia PRIMARY KEY (id_inconsistencia)
);
