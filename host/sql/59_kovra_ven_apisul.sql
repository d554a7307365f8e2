-- What the risk-management requests (Apisul SMP) of the manifests read:
-- the carriers, the manifest's remarks and the billing view with the
-- accounting total of each order.  The carrier table and the view are
-- shared with the other risk-management services, hence IF NOT EXISTS /
-- OR REPLACE: whichever file creates them first keeps its definition.

-- Carriers.  Each is an entity (KOVRA_VEN.ENTIDADE); CGC is its CNPJ (or
-- CPF for a self-employed carrier) as typed.
CREATE SEQUENCE IF NOT EXISTS kovra_ven.sq_transportadora AS integer;
CREATE TABLE IF NOT EXISTS kovra_ven.transportadora (
    sequencial_transportadora  integer      NOT NULL,
    id_entidade                integer,
    razao_social               varchar(100) NOT NULL,
    cgc                        varchar(18),
    CONSTRAINT pk_transportadora PRIMARY KEY (sequencial_transportadora),
    CONSTRAINT fk_transportadora_entidade FOREIGN KEY (id_entidade)
        REFERENCES kovra_ven.entidade (id_entidade)
);

-- Remarks of the manifest, sent with its risk-management request.
ALTER TABLE kovra_ven.romaneio ADD COLUMN IF NOT EXISTS observacoes varchar(2000);

-- Billing relation: one row per order with the accounting total of its
-- outgoing invoices (the order's own value while it is not billed).
CREATE OR REPLACE VIEW kovra_ven.v_relacao_faturamento AS
SELECT p.codigo_empresa, p.sequencial_romaneio, p.sequencial_pedido, p.codigo_cliente,
       COALESCE(n.valor_total, p.valor, 0) AS valor_total_contabil
  FROM kovra_ven.pedido p
  LEFT JOIN (SELECT sequencial_pedido, sum(valor_total) AS valor_total
               FROM kovra_mat.nota_saida
              GROUP BY sequencial_pedido) n ON n.sequencial_pedido = p.sequencial_pedido;
