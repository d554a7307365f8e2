-- 5,000 released orders (30001-35000) of the Roadnet company 5 and an active vehicle, over the reference
-- data of the route-import tests; for the PathFind file with tolls, the toll expense type 9, a trip
-- category and the company's own supplier record.
\i tests/fixtures/sql/base_pedidos.sql
\i tests/fixtures/sql/base_retorno.sql
INSERT INTO kovra_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
                              codigo_categoria_pedido, data_emissao, data_entrega, data_faturamento, situacao, fechado)
SELECT g, g, 5, 100, 45, 1, DATE '2026-12-10', DATE '2026-12-11', DATE '2026-12-10', 'L', 1
FROM generate_series(30001, 35000) g;
INSERT INTO kovra_fro.tipo_despesa (sequencial_tipo_despesa, descricao, id_grupo_despesa, necessita_aprovacao)
VALUES (9, 'Pedágio', 4, 0);
UPDATE kovra_ven.parametros SET id_categoria_viagem = 1 WHERE codigo_empresa = 5;
UPDATE kovra_fis.empresa SET cgc = '55.666.777/0001-81' WHERE codigo_empresa = 5;
INSERT INTO kovra_ven.entidade (id_entidade, nome, cpf_cnpj, tipo_entidade) VALUES (55, 'Roadnet Alimentos', '55.666.777/0001-81', 'J');
INSERT INTO kovra_mat.fornecedor (codigo_fornecedor, id_entidade) VALUES (5, 55);
ANALYZE;
