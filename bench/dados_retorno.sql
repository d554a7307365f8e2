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
-- Earlier runs, as on a database in use: 2,000 manifests of an imported run with 20,000 orders and their
-- links. With those tables empty when they are analysed, every plan over them (the ERP's renumbering of a
-- manifest's orders joins both) would be made for empty tables and scan them whole once the import has
-- filled them, which times the planner's guess instead of the import.
INSERT INTO kovra_ven.retorno_roteirizador (id_retorno_roteirizador, codigo_empresa, data_importacao, situacao)
VALUES (-2, 5, TIMESTAMP '2026-11-10 08:00:00', 'F');
INSERT INTO kovra_ven.romaneio (sequencial_romaneio, codigo_empresa, tipo_transporte, liberado, km_final, usuario_visto,
                                codigo_veiculo, id_retorno_roteirizador)
SELECT -r, 5, 'PR', 1, 0, 'historico', 1, -2 FROM generate_series(1, 2000) r;
INSERT INTO kovra_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
                              codigo_categoria_pedido, data_emissao, data_entrega, data_faturamento, situacao, fechado,
                              sequencial_romaneio, ordem_carregamento, ordem_entrega)
SELECT g, g, 5, 100, 45, 1, DATE '2026-11-10', DATE '2026-11-11', DATE '2026-11-10', 'L', 1, -(1 + (g - 100001) / 10),
       1 + (g - 100001) % 10, 1 + (g - 100001) % 10
FROM generate_series(100001, 120000) g;
INSERT INTO kovra_ven.retorno_roteirizador_pedido (id_retorno_roteirizador_pedido, id_retorno_roteirizador, codigo_empresa,
                                                   placa, ordem_carregamento, sequencial_pedido)
SELECT -g, -2, 5, 'ABC1D23', 1 + (g - 100001) % 10, g FROM generate_series(100001, 120000) g;
ANALYZE;
