-- 20,000 pending orders of company 1 on 2026-12-10 with five items each (100,000 items), over the
-- reference data of the order-list tests.
\i tests/fixtures/sql/base_pedidos.sql
INSERT INTO kovra_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
                              codigo_categoria_pedido, data_emissao, data_entrega, data_faturamento, situacao, fechado,
                              hora_inicial, hora_final, sequencial_local_entrega)
SELECT g, g, 1, CASE WHEN g % 2 = 0 THEN 100 ELSE 101 END, 45, 1, DATE '2026-12-10', DATE '2026-12-11',
       DATE '2026-12-10', 'L', 1, 480, 510, CASE WHEN g % 3 = 0 THEN 10 END
FROM generate_series(1, 20000) g;
INSERT INTO kovra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, codigo_empresa, sequencial_produto,
                                   codigo_produto, quantidade, valor_unitario, tipo_unidade_medida, expedido)
SELECT (p - 1) * 5 + i, p, 1, 1 + i % 2, 501 + i % 2, 1 + (p * i) % 37, 2.5, CASE WHEN i % 2 = 1 THEN 'U' ELSE 'P' END,
       CASE WHEN i = 3 THEN 1 ELSE 0 END
FROM generate_series(1, 20000) p, generate_series(1, 5) i;
ANALYZE;
