-- Fleet expenses: the trip expenses of a manifest, one header LANCAMENTO_DESPESA per trip with its items
-- ITEM_LANCAMENTO_DESPESA (a toll the route planner priced is one item), the expense types, and the
-- suppliers an expense is paid to.

-- Suppliers: an entity the company buys from (the company itself, for the tolls it pays on its own
-- routes, is found by its CNPJ).
CREATE SEQUENCE kovra_mat.sq_fornecedor AS integer;
CREATE TABLE kovra_mat.fornecedor (
    codigo_fornecedor  integer     NOT NULL,
    id_entidade        integer     NOT NULL,
    CONSTRAINT pk_fornecedor PRIMARY KEY (codigo_fornecedor),
    CONSTRAINT fk_fornecedor_entidade FOREIGN KEY (id_entidade)
        REFERENCES kovra_ven.entidade (id_entidade)
);

-- Expense types ("Pedágio", "Combustível" ...), each in a group; NECESSITA_APROVACAO = 1 when an item of
-- the type waits for approval.
CREATE TABLE kovra_fro.tipo_despesa (
    sequencial_tipo_despesa  integer     NOT NULL,
    descricao                varchar(60) NOT NULL,
    id_grupo_despesa         integer,
    necessita_aprovacao      numeric(1)  NOT NULL DEFAULT 0,
    CONSTRAINT pk_tipo_despesa PRIMARY KEY (sequencial_tipo_despesa)
);

-- Category of trip the company's imported routes are posted under (parameter of the sales module).
ALTER TABLE kovra_ven.parametros ADD COLUMN id_categoria_viagem integer;

-- Expense header of one trip; a route import posts at most one per manifest.
CREATE SEQUENCE kovra_fro.sq_lancamento_despesa AS integer;
CREATE TABLE kovra_fro.lancamento_despesa (
    sequencial_controle   integer       NOT NULL,
    codigo_equipamento    integer,
    codigo_proprietario   integer,
    data_viagem           date,
    data_final_viagem     date,
    quantidade_entrega    integer,
    km_inicial            numeric(12,2),
    km_final              numeric(12,2),
    sequencial_romaneio   integer,
    id_categoria_viagem   integer,
    CONSTRAINT pk_lancamento_despesa PRIMARY KEY (sequencial_controle)
);
CREATE INDEX ix_lancamento_despesa_romaneio ON kovra_fro.lancamento_despesa (sequencial_romaneio);

-- Items of an expense header.  ORIGEM 'A' = posted automatically; SITUACAO_APROVACAO 'P' pending,
-- 'A' approved.
CREATE SEQUENCE kovra_fro.sq_item_lancamento_despesa AS integer;
CREATE TABLE kovra_fro.item_lancamento_despesa (
    sequencial_item_lancamento  integer       NOT NULL,
    sequencial_controle         integer       NOT NULL,
    sequencial_tipo_despesa     integer       NOT NULL,
    data_ocorrencia             date,
    valor_despesa               numeric(14,2),
    id_grupo_despesa            integer,
    origem                      varchar(1),
    codigo_fornecedor           integer,
    situacao_aprovacao          varchar(1),
    data_criacao                timestamp(0),
    usuario_criacao             varchar(30),
    CONSTRAINT pk_item_lancamento_despesa PRIMARY KEY (sequencial_item_lancamento),
    CONSTRAINT fk_item_lancamento_despesa FOREIGN KEY (sequencial_controle)
        REFERENCES kovra_fro.lancamento_despesa (sequencial_controle) ON DELETE CASCADE
);
CREATE INDEX ix_item_lancamento_despesa_controle ON kovra_fro.item_lancamento_despesa (sequencial_controle);
