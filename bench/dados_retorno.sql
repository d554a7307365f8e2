-- 5,000 released orders (30001-35000) of the Roadnet company 5 and an active vehicle, over the reference
-- data of the route-import tests.
\i tests/fixtures/sql/base_pedidos.sql
\i tests/fixtures/sql/base_retorno.sql
INSERT INTO kovra_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
                              codigo_categoria_pedido, data_emissao, data_entrega, data_faturamento, situacao, fechado)
SELECT g, g, 5, 100, 45, 1, DATE '2026-12-10', DATE '2026-12-11', DATE '2026-12-10', 'L', 1
FROM generate_series(30001, 35000) g;
ANALYZE;
