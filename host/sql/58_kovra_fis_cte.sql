-- Freight documents (CT-e) of the trips: a document covers a trip
-- (CTE_VIAGEM) and, through CTE_VIAGEM_PEDIDO, the orders it carries.
-- SITUACAO 'A' active, 'C' cancelled.
CREATE SEQUENCE kovra_fis.sq_cte AS integer;
CREATE TABLE kovra_fis.cte (
    sequencial_cte     integer        NOT NULL,
    codigo_empresa     integer        NOT NULL,
    numero_cte         integer        NOT NULL,
    serie              varchar(3),
    data_emissao       timestamp(0) without time zone NOT NULL,
    valor_total_carga  numeric(15,2),
    situacao           varchar(1)     NOT NULL DEFAULT 'A',
    CONSTRAINT pk_cte PRIMARY KEY (sequencial_cte),
    CONSTRAINT fk_cte_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES kovra_fis.empresa (codigo_empresa)
);

CREATE SEQUENCE kovra_fis.sq_cte_viagem AS integer;
CREATE TABLE kovra_fis.cte_viagem (
    sequencial_cte_viagem  integer  NOT NULL,
    sequencial_cte         integer  NOT NULL,
    sequencial_romaneio    integer,
    CONSTRAINT pk_cte_viagem PRIMARY KEY (sequencial_cte_viagem),
    CONSTRAINT fk_cte_viagem_cte FOREIGN KEY (sequencial_cte)
        REFERENCES kovra_fis.cte (sequencial_cte)
);

CREATE SEQUENCE kovra_fis.sq_cte_viagem_pedido AS integer;
CREATE TABLE kovra_fis.cte_viagem_pedido (
    sequencial_cte_viagem_pedido  integer  NOT NULL,
    sequencial_cte_viagem         integer  NOT NULL,
    sequencial_pedido             integer  NOT NULL,
    CONSTRAINT pk_cte_viagem_pedido PRIMARY KEY (sequencial_cte_viagem_pedido),
    CONSTRAINT fk_cte_viagem_pedido_viagem FOREIGN KEY (sequencial_cte_viagem)
        REFERENCES kovra_fis.cte_viagem (sequencial_cte_viagem)
);
CREATE INDEX ix_cte_viagem_pedido_pedido ON kovra_fis.cte_viagem_pedido (sequencial_pedido);
