-- Transport of a manifest as the risk-management services see it: the
-- carriers, the delivery assistants who go with the driver, the IBGE code
-- of the delivery addresses, the value of a freight document's service and
-- the billing view the trip's invoices are read through.

-- The carriers (KOVRA_VEN.TRANSPORTADORA) are in 50_kovra_ven.sql.

ALTER TABLE kovra_ven.romaneio
    ADD CONSTRAINT fk_romaneio_transportadora FOREIGN KEY (sequencial_transportadora)
        REFERENCES kovra_ven.transportadora (sequencial_transportadora),
    -- the delivery assistants (employees of function 'A') who ride with the
    -- driver: the first and the second
    ADD COLUMN codigo_entregador   integer,
    ADD COLUMN codigo_entregador2  integer,
    ADD CONSTRAINT fk_romaneio_entregador FOREIGN KEY (codigo_entregador)
        REFERENCES kovra_rh.funcionario (codigo_funcionario),
    ADD CONSTRAINT fk_romaneio_entregador2 FOREIGN KEY (codigo_entregador2)
        REFERENCES kovra_rh.funcionario (codigo_funcionario);

-- The city of an address by its IBGE code (seven digits).
ALTER TABLE kovra_fin.cliente ADD COLUMN codigo_municipio_ibge integer;
ALTER TABLE kovra_fin.local_entrega ADD COLUMN codigo_municipio_ibge integer;

-- What the carrier charges for the transport the document covers.
ALTER TABLE kovra_fis.cte ADD COLUMN valor_prestacao_servico_total numeric(15,2);

-- KOVRA_FRO.DESCRICAO_EQUIPAMENTO: how a vehicle is named on documents:
-- denomination, model and plate ("Caminhão baú - Accelo 1016 - ABC1D23"),
-- the parts it has.
CREATE FUNCTION kovra_fro.descricao_equipamento(p_codigo_equipamento numeric)
RETURNS varchar
LANGUAGE sql
STABLE
AS $$
    SELECT concat_ws(' - ', d.descricao, m.descricao, e.numero_placa)
      FROM kovra_fro.equipamento e
      LEFT JOIN kovra_fro.denominacao d ON d.codigo_denominacao = e.codigo_denominacao
      LEFT JOIN kovra_fro.modelo m ON m.codigo_modelo = e.codigo_modelo
     WHERE e.codigo_equipamento = p_codigo_equipamento;
$$;

-- Billing relation: one row per outgoing invoice, with the order and
-- manifest it belongs to, the client it goes to (the consignee when the
-- order has one), the states it leaves from (the company's) and goes to
-- (the delivery place's, else the client's) and its accounting value.
CREATE VIEW kovra_ven.v_relacao_faturamento AS
SELECT ns.sequencial_nota_saida,
       ns.codigo_empresa,
       ns.sequencial_pedido,
       p.sequencial_romaneio,
       ns.numero_nota,
       ns.serie,
       ns.data_emissao,
       COALESCE(p.codigo_cliente_remessa, p.codigo_cliente) AS codigo_cliente,
       emp.uf AS uf_origem,
       CASE WHEN p.sequencial_local_entrega IS NULL THEN c.uf ELSE le.uf END AS uf_destino,
       ns.peso_bruto,
       ns.peso_liquido,
       ns.valor_total AS valor_total_contabil
  FROM kovra_mat.nota_saida ns
  JOIN kovra_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido
  JOIN kovra_fis.empresa emp ON emp.codigo_empresa = ns.codigo_empresa
  JOIN kovra_fin.cliente c ON c.codigo_cliente = COALESCE(p.codigo_cliente_remessa, p.codigo_cliente)
  LEFT JOIN kovra_fin.local_entrega le ON le.sequencial_local_entrega = p.sequencial_local_entrega;
