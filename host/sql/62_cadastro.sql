-- Registration lookups: the replies of the fiscal-document server's
-- registration query kept for a day, and the cities and postal codes the
-- postal-code lookup learns.

-- One row per document and state; DATA is set by the database when the row
-- is written, never by the program, so the day counts on the server's clock.
CREATE TABLE kovra.cache_cadastro (
    cnpj  varchar(20)    NOT NULL,
    uf    varchar(2)     NOT NULL,
    xml   varchar(4000),
    data  timestamp(0) without time zone NOT NULL DEFAULT LOCALTIMESTAMP(0)
);
CREATE INDEX ix_cache_cadastro ON kovra.cache_cadastro (cnpj, uf);

-- Cities. A name may repeat across states: UF tells them apart.
-- CODIGO_MUNICIPIO_IBGE is the national city code.
CREATE SEQUENCE kovra_fin.sq_cidade AS integer;
CREATE TABLE kovra_fin.cidade (
    id_cidade              integer      NOT NULL,
    codigo                 integer,
    descricao              varchar(100) NOT NULL,
    uf                     varchar(2)   NOT NULL,
    codigo_municipio_ibge  integer,
    CONSTRAINT pk_cidade PRIMARY KEY (id_cidade)
);
CREATE INDEX ix_cidade_descricao ON kovra_fin.cidade (uf, descricao);
CREATE INDEX ix_cidade_ibge ON kovra_fin.cidade (codigo_municipio_ibge);

-- Postal codes, written "00000-000".
CREATE TABLE kovra_fin.cep (
    cep            varchar(9)   NOT NULL,
    logradouro     varchar(100),
    codigo_cidade  integer      NOT NULL,
    bairro         varchar(100),
    CONSTRAINT pk_cep PRIMARY KEY (cep),
    CONSTRAINT fk_cep_cidade FOREIGN KEY (codigo_cidade) REFERENCES kovra_fin.cidade (id_cidade)
);
