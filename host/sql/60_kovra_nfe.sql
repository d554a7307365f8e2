-- Fiscal-document module: per-company access to the fiscal-document server,
-- through which client registrations are queried at SEFAZ.
CREATE TABLE kovra_nfe.parametros (
    codigo_empresa  integer      NOT NULL,
    edoc_host       varchar(200),
    edoc_porta      integer,
    edoc_grupo      varchar(50),
    edoc_usuario    varchar(50),
    edoc_senha      varchar(100),
    CONSTRAINT pk_parametros PRIMARY KEY (codigo_empresa),
    CONSTRAINT fk_parametros_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES kovra_fis.empresa (codigo_empresa)
);

-- Electronic invoices (NF-e) of the outgoing invoices and their items.
-- SITUACAO 'A' authorised, 'C' cancelled.  ID_INTEGRACAO_MONITORAMENTO is
-- the id the trip-monitoring service gave the invoice (or item).  An item's
-- QUANTIDADE is in its UNIDADE ("KG" for goods sold by weight);
-- QUANTIDADE_VOLUMES counts its boxes.
CREATE SEQUENCE kovra_nfe.sq_nota_fiscal AS integer;
CREATE TABLE kovra_nfe.nota_fiscal (
    id_nota_fiscal               integer      NOT NULL,
    codigo_empresa               integer      NOT NULL,
    sequencial_nota_saida        integer      NOT NULL,
    numero                       integer      NOT NULL,
    serie                        varchar(3)   NOT NULL,
    chave_acesso                 varchar(44),
    data_emissao                 timestamp(0) without time zone,
    situacao                     varchar(1)   NOT NULL DEFAULT 'A',
    id_integracao_monitoramento  integer,
    CONSTRAINT pk_nota_fiscal PRIMARY KEY (id_nota_fiscal),
    CONSTRAINT fk_nota_fiscal_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES kovra_fis.empresa (codigo_empresa),
    CONSTRAINT fk_nota_fiscal_saida FOREIGN KEY (sequencial_nota_saida)
        REFERENCES kovra_mat.nota_saida (sequencial_nota_saida)
);
CREATE INDEX ix_nota_fiscal_saida ON kovra_nfe.nota_fiscal (sequencial_nota_saida);

CREATE SEQUENCE kovra_nfe.sq_item_nota AS integer;
CREATE TABLE kovra_nfe.item_nota (
    id_item_nota                 integer        NOT NULL,
    id_nota_fiscal               integer        NOT NULL,
    sequencial_produto           integer        NOT NULL,
    codigo_produto               integer        NOT NULL,
    descricao_item               varchar(120)   NOT NULL,
    unidade                      varchar(6)     NOT NULL,
    valor_unitario               numeric(15,4),
    quantidade                   numeric(15,4),
    quantidade_volumes           numeric(15,4),
    id_integracao_monitoramento  integer,
    CONSTRAINT pk_item_nota PRIMARY KEY (id_item_nota),
    CONSTRAINT fk_item_nota_nota FOREIGN KEY (id_nota_fiscal)
        REFERENCES kovra_nfe.nota_fiscal (id_nota_fiscal),
    CONSTRAINT fk_item_nota_produto FOREIGN KEY (sequencial_produto)
        REFERENCES kovra_ven.produto (sequencial_produto)
);
CREATE INDEX ix_item_nota_nota ON kovra_nfe.item_nota (id_nota_fiscal);
