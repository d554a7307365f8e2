-- Materials module: states and the product classification
-- (family > group > material).

CREATE TABLE kovra_mat.estado (
    uf           varchar(2)  NOT NULL,
    nome         varchar(40) NOT NULL,
    codigo_ibge  integer,
    CONSTRAINT pk_estado PRIMARY KEY (uf)
);

CREATE TABLE kovra_mat.familia (
    codigo_familia  integer     NOT NULL,
    descricao       varchar(60) NOT NULL,
    ativo           numeric(1)  NOT NULL DEFAULT 1,
    CONSTRAINT pk_familia PRIMARY KEY (codigo_familia)
);

-- A group is numbered within its family.
CREATE TABLE kovra_mat.grupo (
    codigo_familia  integer     NOT NULL,
    codigo_grupo    integer     NOT NULL,
    descricao       varchar(60) NOT NULL,
    ativo           numeric(1)  NOT NULL DEFAULT 1,
    CONSTRAINT pk_grupo PRIMARY KEY (codigo_familia, codigo_grupo),
    CONSTRAINT fk_grupo_familia FOREIGN KEY (codigo_familia)
        REFERENCES kovra_mat.familia (codigo_familia)
);

CREATE SEQUENCE kovra_mat.sq_material AS integer;
CREATE TABLE kovra_mat.material (
    codigo_material  integer      NOT NULL,
    descricao        varchar(100) NOT NULL,
    codigo_familia   integer      NOT NULL,
    codigo_grupo     integer      NOT NULL,
    CONSTRAINT pk_material PRIMARY KEY (codigo_material),
    CONSTRAINT fk_material_grupo FOREIGN KEY (codigo_familia, codigo_grupo)
        REFERENCES kovra_mat.grupo (codigo_familia, codigo_grupo)
);
CREATE INDEX ix_material_grupo ON kovra_mat.material (codigo_familia, codigo_grupo);

-- Registry of the external web services (the host's "Cadastro de API"): one
-- row per service account, with its base URL and credentials; TOKEN holds the
-- bearer token last obtained (or, for Apisul, the access number).  Each
-- service's resources follow: STORED_PROCEDURE is the path appended to the
-- API's URL, PONTEIRO_INTEGRACAO the date-time of the last logged call of
-- the resource.  The plug-in reads the registry and writes only TOKEN and
-- PONTEIRO_INTEGRACAO.
CREATE TABLE kovra_mat.integracao_api (
    id_integracao_api  integer       NOT NULL,
    nome               varchar(60)   NOT NULL,
    dominio            varchar(100),
    usuario            varchar(100),
    senha              varchar(200),
    token              varchar(4000),
    url                varchar(500)  NOT NULL,
    CONSTRAINT pk_integracao_api PRIMARY KEY (id_integracao_api)
);

CREATE TABLE kovra_mat.integracao_recurso (
    id_integracao_recurso  integer       NOT NULL,
    id_integracao_api      integer       NOT NULL,
    nome_recurso           varchar(100)  NOT NULL,
    stored_procedure       varchar(500),
    ponteiro_integracao    timestamp(0) without time zone,
    frequencia             integer,
    CONSTRAINT pk_integracao_recurso PRIMARY KEY (id_integracao_recurso),
    CONSTRAINT fk_integracao_recurso_api FOREIGN KEY (id_integracao_api)
        REFERENCES kovra_mat.integracao_api (id_integracao_api)
);
CREATE UNIQUE INDEX uk_integracao_recurso_nome
    ON kovra_mat.integracao_recurso (id_integracao_api, upper(nome_recurso));

-- One row per logged call of a resource.  RESOLVE_INTEGRACAO = 1 when the
-- call did not succeed.
CREATE SEQUENCE kovra_mat.sq_integracao_log;
CREATE TABLE kovra_mat.integracao_log (
    id_integracao_log      bigint        NOT NULL,
    id_integracao_recurso  integer       NOT NULL,
    timestamp_log          timestamp(0) without time zone NOT NULL,
    identificador          varchar(200),
    chave                  varchar(100),
    situacao               varchar(60),
    json_envio             text,
    json_retorno           varchar(2000),
    mensagem_retorno       varchar(2000),
    resolve_integracao     numeric(1)    NOT NULL DEFAULT 0,
    CONSTRAINT pk_integracao_log PRIMARY KEY (id_integracao_log),
    CONSTRAINT fk_integracao_log_recurso FOREIGN KEY (id_integracao_recurso)
        REFERENCES kovra_mat.integracao_recurso (id_integracao_recurso)
);
CREATE INDEX ix_integracao_log_data ON kovra_mat.integracao_log (timestamp_log);
