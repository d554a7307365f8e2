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

-- Electronic invoices of the orders and their items.  Only what the trip
-- monitoring keeps of them here: the ids the monitoring service gave them.
CREATE SEQUENCE kovra_nfe.sq_nota_fiscal AS integer;
CREATE TABLE kovra_nfe.nota_fiscal (
    sequencial_nota              integer      NOT NULL,
    codigo_empresa               integer      NOT NULL,
    numero_nota                  integer      NOT NULL,
    serie                        varchar(3),
    sequencial_pedido            integer,
    id_integracao_monitoramento  integer,
    CONSTRAINT pk_nota_fiscal PRIMARY KEY (sequencial_nota),
    CONSTRAINT fk_nota_fiscal_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES kovra_fis.empresa (codigo_empresa)
);
CREATE INDEX ix_nota_fiscal_pedido ON kovra_nfe.nota_fiscal (sequencial_pedido);

CREATE SEQUENCE kovra_nfe.sq_item_nota AS integer;
CREATE TABLE kovra_nfe.item_nota (
    sequencial_item_nota         integer      NOT NULL,
    sequencial_nota              integer      NOT NULL,
    id_integracao_monitoramento  integer,
    CONSTRAINT pk_item_nota PRIMARY KEY (sequencial_item_nota),
    CONSTRAINT fk_item_nota_nota FOREIGN KEY (sequencial_nota)
        REFERENCES kovra_nfe.nota_fiscal (sequencial_nota)
);
CREATE INDEX ix_item_nota_nota ON kovra_nfe.item_nota (sequencial_nota);
