-- Billing: the outgoing invoices of the orders (one per order and invoice
-- number) and the return notes that undo them.  Weights in kilograms.
CREATE SEQUENCE kovra_mat.sq_nota_saida AS integer;
CREATE TABLE kovra_mat.nota_saida (
    sequencial_nota_saida  integer        NOT NULL,
    codigo_empresa         integer        NOT NULL,
    sequencial_pedido      integer        NOT NULL,
    numero_nota            integer        NOT NULL,
    serie                  varchar(3)     NOT NULL,
    data_emissao           timestamp(0) without time zone NOT NULL,
    peso_bruto             numeric(15,4),
    peso_liquido           numeric(15,4),
    valor_total            numeric(15,2),
    quantidade_volumes     numeric(15,4),
    CONSTRAINT pk_nota_saida PRIMARY KEY (sequencial_nota_saida),
    CONSTRAINT fk_nota_saida_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES kovra_fis.empresa (codigo_empresa),
    CONSTRAINT fk_nota_saida_pedido FOREIGN KEY (sequencial_pedido)
        REFERENCES kovra_ven.pedido (sequencial_pedido)
);
CREATE INDEX ix_nota_saida_pedido ON kovra_mat.nota_saida (sequencial_pedido);

-- A return note: the goods of an outgoing invoice came back.
CREATE SEQUENCE kovra_mat.sq_nota_devolucao AS integer;
CREATE TABLE kovra_mat.nota_devolucao (
    sequencial_nota_devolucao  integer     NOT NULL,
    sequencial_nota_saida      integer     NOT NULL,
    numero_nota                integer     NOT NULL,
    data_emissao               timestamp(0) without time zone NOT NULL,
    CONSTRAINT pk_nota_devolucao PRIMARY KEY (sequencial_nota_devolucao),
    CONSTRAINT fk_nota_devolucao_saida FOREIGN KEY (sequencial_nota_saida)
        REFERENCES kovra_mat.nota_saida (sequencial_nota_saida)
);
CREATE INDEX ix_nota_devolucao_saida ON kovra_mat.nota_devolucao (sequencial_nota_saida);
