-- Financial module: clients with their delivery places, sales
-- representatives and the classifications a client carries.

CREATE TABLE kovra_fin.regiao_venda (
    sequencial_regiao_venda  integer     NOT NULL,
    nome                     varchar(60) NOT NULL,
    CONSTRAINT pk_regiao_venda PRIMARY KEY (sequencial_regiao_venda)
);

CREATE TABLE kovra_fin.tipo_cliente (
    sequencial_tipo_cliente  integer     NOT NULL,
    descricao                varchar(60) NOT NULL,
    id_integracao_ravex      integer,
    CONSTRAINT pk_tipo_cliente PRIMARY KEY (sequencial_tipo_cliente)
);

-- Registration type; its short CODIGO is the client's sales channel in the
-- route planners' client files.
CREATE TABLE kovra_fin.tipo_cadastro (
    id_tipo_cadastro  integer     NOT NULL,
    codigo            varchar(10) NOT NULL,
    descricao         varchar(60) NOT NULL,
    CONSTRAINT pk_tipo_cadastro PRIMARY KEY (id_tipo_cadastro),
    CONSTRAINT uk_tipo_cadastro_codigo UNIQUE (codigo)
);

CREATE TABLE kovra_fin.representante (
    codigo_representante  integer      NOT NULL,
    razao_social          varchar(100) NOT NULL,
    nome_fantasia         varchar(60),
    cgc                   varchar(18),
    e_mail                varchar(100),
    situacao              varchar(1)   NOT NULL DEFAULT 'A',
    CONSTRAINT pk_representante PRIMARY KEY (codigo_representante)
);

-- Clients.  NOME_FANTAZIA is spelt as the ERP spells it.  CGC holds the
-- formatted CNPJ (TIPO_PESSOA 'J') or CPF ('F').  UF is not a foreign key
-- of the state table: imported addresses may carry a lower-case or unknown
-- state, which the lists then leave out.  NUMERO is text ("S/N", "120-A").
-- LATITUDE and LONGITUDE are decimal texts with a point ("-23.550520").
CREATE SEQUENCE kovra_fin.sq_cliente AS integer;
CREATE TABLE kovra_fin.cliente (
    codigo_cliente           integer      NOT NULL,
    razao_social             varchar(100) NOT NULL,
    nome_fantazia            varchar(60),
    tipo_pessoa              varchar(1)   NOT NULL,
    cgc                      varchar(18),
    inscricao_estadual       varchar(20),
    endereco                 varchar(100),
    numero                   varchar(10),
    complemento              varchar(60),
    bairro                   varchar(60),
    cidade                   varchar(60),
    uf                       varchar(2),
    cep                      varchar(9),
    latitude                 varchar(20),
    longitude                varchar(20),
    e_mail                   varchar(100),
    contato                  varchar(60),
    situacao                 varchar(1)   NOT NULL DEFAULT 'A',
    id_entidade              integer,
    sequencial_regiao_venda  integer,
    sequencial_tipo_cliente  integer,
    id_tipo_cadastro         integer,
    id_setor_entrega         integer,
    id_integracao_ravex      integer,
    id_uf_ravex              integer,
    id_cidade_ravex          integer,
    data_cadastro            timestamp(0) without time zone,
    CONSTRAINT pk_cliente PRIMARY KEY (codigo_cliente),
    CONSTRAINT ck_cliente_situacao CHECK (situacao IN ('A', 'I')),
    CONSTRAINT fk_cliente_regiao_venda FOREIGN KEY (sequencial_regiao_venda)
        REFERENCES kovra_fin.regiao_venda (sequencial_regiao_venda),
    CONSTRAINT fk_cliente_tipo_cliente FOREIGN KEY (sequencial_tipo_cliente)
        REFERENCES kovra_fin.tipo_cliente (sequencial_tipo_cliente),
    CONSTRAINT fk_cliente_tipo_cadastro FOREIGN KEY (id_tipo_cadastro)
        REFERENCES kovra_fin.tipo_cadastro (id_tipo_cadastro)
);

-- Further delivery addresses of a client; an order may name one.
CREATE SEQUENCE kovra_fin.sq_local_entrega AS integer;
CREATE TABLE kovra_fin.local_entrega (
    sequencial_local_entrega  integer      NOT NULL,
    codigo_cliente            integer      NOT NULL,
    descricao                 varchar(60),
    endereco                  varchar(100),
    numero                    varchar(10),
    complemento               varchar(60),
    bairro                    varchar(60),
    cidade                    varchar(60),
    uf                        varchar(2),
    cep                       varchar(9),
    latitude                  varchar(20),
    longitude                 varchar(20),
    id_uf_ravex               integer,
    id_cidade_ravex           integer,
    CONSTRAINT pk_local_entrega PRIMARY KEY (sequencial_local_entrega),
    CONSTRAINT fk_local_entrega_cliente FOREIGN KEY (codigo_cliente)
        REFERENCES kovra_fin.cliente (codigo_cliente)
);
CREATE INDEX ix_local_entrega_cliente ON kovra_fin.local_entrega (codigo_cliente);
