-- Checks of the demonstration data, run after kovra_demo.gera_dados on a
-- database built from the numbered files:
--     psql -v ON_ERROR_STOP=1 -f verifica_demo.sql DATABASE
-- Each block raises an exception listing what a demo user would miss.
-- The check digits are recomputed here independently of the generator.
SET client_encoding = 'UTF8';

-- Companies and their route planners.
DO $$
DECLARE
    v_falhas text[] := '{}';
    v_layout integer;
BEGIN
    FOR v_layout IN 1..5 LOOP
        IF NOT EXISTS (SELECT 1 FROM kovra_ven.parametros p
                         JOIN kovra_fis.empresa e ON e.codigo_empresa = p.codigo_empresa
                        WHERE p.layout_exportacao_dados = v_layout
                          AND trim(p.caminho_gravacao_arquivo_exp) <> '') THEN
            v_falhas := v_falhas || format('no company with layout %s and an export folder', v_layout);
        END IF;
    END LOOP;
    IF NOT EXISTS (SELECT 1 FROM kovra_ven.parametros
                    WHERE layout_exportacao_dados NOT BETWEEN 1 AND 5
                      AND COALESCE(trim(caminho_gravacao_arquivo_exp), '') = '') THEN
        v_falhas := v_falhas || 'no company with another layout and a blank export folder'::text;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM kovra_fis.empresa e
                    WHERE NOT EXISTS (SELECT 1 FROM kovra_ven.parametros p
                                       WHERE p.codigo_empresa = e.codigo_empresa)) THEN
        v_falhas := v_falhas || 'no company without routing parameters'::text;
    END IF;
    IF (SELECT count(DISTINCT roteirizar_pedidos_filtro) FROM kovra_ven.parametros) < 3 THEN
        v_falhas := v_falhas || 'the period filters F, E and T are not all used'::text;
    END IF;
    IF EXISTS (SELECT 1 FROM kovra_fis.empresa e
                WHERE NOT EXISTS (SELECT 1 FROM kovra_ven.pedido p WHERE p.codigo_empresa = e.codigo_empresa)) THEN
        v_falhas := v_falhas || 'a company without orders'::text;
    END IF;
    -- The demo route planner starts every route at the company's depot.
    IF EXISTS (SELECT 1 FROM kovra_fis.empresa e
                WHERE CASE WHEN e.latitude ~ '^-?\d{1,2}\.\d+$' AND e.longitude ~ '^-?\d{1,3}\.\d+$'
                           THEN abs(e.latitude::numeric) > 90 OR abs(e.longitude::numeric) > 180
                           ELSE true END) THEN
        v_falhas := v_falhas || 'a company without depot coordinates'::text;
    END IF;
    IF array_length(v_falhas, 1) > 0 THEN
        RAISE EXCEPTION 'companies: %', array_to_string(v_falhas, '; ');
    END IF;
END;
$$;

-- The PathFind company's routes come back with a toll that its import posts
-- as the manifest's trip expense: the toll expense type, the trip category and
-- the company's own supplier record (by its CNPJ) must be there, or the whole
-- demo import is rolled back. The demo planner writes plates of up to eight
-- characters into its return file.
DO $$
DECLARE
    v_falhas text[] := '{}';
BEGIN
    IF NOT EXISTS (SELECT 1 FROM kovra_ven.parametros p
                     JOIN kovra_fro.tipo_despesa t ON t.sequencial_tipo_despesa = p.id_tipo_despesa_pedagio
                    WHERE p.layout_exportacao_dados = 3 AND p.id_categoria_viagem IS NOT NULL) THEN
        v_falhas := v_falhas || 'no PathFind company with a toll expense type and a trip category'::text;
    END IF;
    IF EXISTS (SELECT 1 FROM kovra_ven.parametros p
                 JOIN kovra_fis.empresa e ON e.codigo_empresa = p.codigo_empresa
                WHERE p.layout_exportacao_dados = 3 AND p.id_tipo_despesa_pedagio IS NOT NULL
                  AND NOT EXISTS (SELECT 1 FROM kovra_ven.entidade et
                                    JOIN kovra_mat.fornecedor f ON f.id_entidade = et.id_entidade
                                   WHERE et.cpf_cnpj = e.cgc)) THEN
        v_falhas := v_falhas || 'a PathFind company posting tolls without its own supplier record'::text;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM kovra_fro.equipamento
                    WHERE ativo_inativo = 'A' AND length(trim(numero_placa)) BETWEEN 1 AND 8
                      AND capacidade_carga > 0) THEN
        v_falhas := v_falhas || 'no active vehicle the PathFind return file can name'::text;
    END IF;
    IF array_length(v_falhas, 1) > 0 THEN
        RAISE EXCEPTION 'PathFind tolls: %', array_to_string(v_falhas, '; ');
    END IF;
END;
$$;

-- Client documents: every CNPJ and CPF formatted and with valid check digits.
DO $$
DECLARE
    v_cliente record;
    v_digitos text;
    v_soma integer;
    v_dv integer;
    v_pesos integer[];
    v_ruins text[] := '{}';
BEGIN
    FOR v_cliente IN SELECT codigo_cliente, tipo_pessoa, cgc FROM kovra_fin.cliente
                      WHERE tipo_pessoa IN ('J', 'F') LOOP
        IF v_cliente.tipo_pessoa = 'J' AND COALESCE(v_cliente.cgc, '') !~ '^\d{2}\.\d{3}\.\d{3}/\d{4}-\d{2}$'
           OR v_cliente.tipo_pessoa = 'F' AND COALESCE(v_cliente.cgc, '') !~ '^\d{3}\.\d{3}\.\d{3}-\d{2}$' THEN
            v_ruins := v_ruins || (v_cliente.codigo_cliente || ' ' || COALESCE(v_cliente.cgc, 'null'));
            CONTINUE;
        END IF;
        v_digitos := regexp_replace(v_cliente.cgc, '\D', '', 'g');
        -- Each check digit in turn: over the digits before it, with the
        -- official weight table of the document.
        FOR v_n IN 1..2 LOOP
            IF v_cliente.tipo_pessoa = 'J' THEN
                v_pesos := CASE v_n WHEN 1 THEN ARRAY[5,4,3,2,9,8,7,6,5,4,3,2]
                                    ELSE ARRAY[6,5,4,3,2,9,8,7,6,5,4,3,2] END;
            ELSE
                v_pesos := CASE v_n WHEN 1 THEN ARRAY[10,9,8,7,6,5,4,3,2]
                                    ELSE ARRAY[11,10,9,8,7,6,5,4,3,2] END;
            END IF;
            v_soma := 0;
            FOR v_i IN 1..array_length(v_pesos, 1) LOOP
                v_soma := v_soma + substr(v_digitos, v_i, 1)::integer * v_pesos[v_i];
            END LOOP;
            v_dv := CASE WHEN v_soma % 11 < 2 THEN 0 ELSE 11 - v_soma % 11 END;
            IF substr(v_digitos, array_length(v_pesos, 1) + 1, 1)::integer <> v_dv THEN
                v_ruins := v_ruins || (v_cliente.codigo_cliente || ' ' || v_cliente.cgc);
                EXIT;
            END IF;
        END LOOP;
    END LOOP;
    IF array_length(v_ruins, 1) > 0 THEN
        RAISE EXCEPTION 'clients with a wrong CNPJ/CPF: %', array_to_string(v_ruins[1:10], ', ');
    END IF;
    IF NOT EXISTS (SELECT 1 FROM kovra_fin.cliente WHERE tipo_pessoa = 'J')
       OR NOT EXISTS (SELECT 1 FROM kovra_fin.cliente WHERE tipo_pessoa = 'F') THEN
        RAISE EXCEPTION 'clients: companies and persons are not both present';
    END IF;
END;
$$;

-- Clients, places and vehicles the order lists and loads rely on.
DO $$
DECLARE
    v_falhas text[] := '{}';
BEGIN
    IF EXISTS (SELECT 1 FROM kovra_fin.cliente c
                WHERE NOT EXISTS (SELECT 1 FROM kovra_mat.estado e WHERE e.uf = c.uf)) THEN
        v_falhas := v_falhas || 'a client whose state is not registered (dropped from every list)'::text;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM kovra_fin.cliente WHERE uf = 'EX') THEN
        v_falhas := v_falhas || 'no client abroad'::text;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM kovra_fin.cliente WHERE length(endereco) BETWEEN 46 AND 49) THEN
        v_falhas := v_falhas || 'no client street close to 50 characters'::text;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM kovra_fin.local_entrega l
                     JOIN kovra_fin.cliente c ON c.codigo_cliente = l.codigo_cliente
                    WHERE l.uf <> c.uf) THEN
        v_falhas := v_falhas || 'no delivery place in another state than its client'::text;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM kovra_ven.pedido WHERE sequencial_local_entrega IS NOT NULL) THEN
        v_falhas := v_falhas || 'no order to a delivery place'::text;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM kovra_ven.pedido WHERE codigo_cliente_remessa IS NOT NULL) THEN
        v_falhas := v_falhas || 'no order with a consignee'::text;
    END IF;
    IF EXISTS (SELECT 1 FROM kovra_ven.pedido p
                 JOIN kovra_fin.local_entrega l ON l.sequencial_local_entrega = p.sequencial_local_entrega
                WHERE l.codigo_cliente <> COALESCE(p.codigo_cliente_remessa, p.codigo_cliente)) THEN
        v_falhas := v_falhas || 'an order delivered to a place of another client'::text;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM kovra_fin.cliente c
                    WHERE kovra_ven.pkg_entidade_telefone_entidade(c.id_entidade, NULL) ~ '^\(\d{2}\) \d{4,5}-\d{4}$') THEN
        v_falhas := v_falhas || 'no client with a phone'::text;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM kovra_fro.equipamento WHERE numero_placa LIKE '% %' AND ativo_inativo = 'A')
       OR NOT EXISTS (SELECT 1 FROM kovra_fro.equipamento WHERE ativo_inativo = 'I') THEN
        v_falhas := v_falhas || 'vehicles: no active plate with a blank, or no inactive vehicle'::text;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM kovra_mat.grupo g WHERE g.ativo = 1
                      AND EXISTS (SELECT 1 FROM kovra_mat.material m
                                    JOIN kovra_ven.produto p ON p.codigo_material = m.codigo_material
                                   WHERE m.codigo_familia = g.codigo_familia AND m.codigo_grupo = g.codigo_grupo
                                     AND p.situacao = 0)) THEN
        v_falhas := v_falhas || 'no active group with active products'::text;
    END IF;
    IF array_length(v_falhas, 1) > 0 THEN
        RAISE EXCEPTION 'master data: %', array_to_string(v_falhas, '; ');
    END IF;
END;
$$;

-- Orders in every state the order lists tell apart, dated so that the
-- screen's default period (the last 30 days) shows them.
DO $$
DECLARE
    v_falhas text[] := '{}';
    v_caso record;
    v_empresa record;
    v_existe boolean;
BEGIN
    CREATE TEMP TABLE verifica_pedido ON COMMIT DROP AS
    SELECT p.*,
           pa.roteirizar_pedidos,
           EXISTS (SELECT 1 FROM kovra_ven.pedido_integracao i
                    WHERE i.sequencial_pedido = p.sequencial_pedido AND i.situacao_integracao = 'E'
                      AND COALESCE(i.nome_arquivo, '') <> '') AS enviado,
           EXISTS (SELECT 1 FROM kovra_ven.pedido_integracao i
                    WHERE i.sequencial_pedido = p.sequencial_pedido) AS integrado,
           EXISTS (SELECT 1 FROM kovra_ven.item_pedido it
                    WHERE it.sequencial_pedido = p.sequencial_pedido AND it.rotulo IS NULL) AS item_sem_rotulo,
           EXISTS (SELECT 1 FROM kovra_ven.item_pedido it
                    WHERE it.sequencial_pedido = p.sequencial_pedido) AS tem_item,
           CASE pa.roteirizar_pedidos_filtro WHEN 'F' THEN p.data_faturamento
                                             WHEN 'E' THEN p.data_emissao
                                             WHEN 'T' THEN p.data_entrega END AS data_filtro
      FROM kovra_ven.pedido p
      LEFT JOIN kovra_ven.parametros pa ON pa.codigo_empresa = p.codigo_empresa;
    -- Eligible for routing and never sent; PENDENTE unless blocked at SEFAZ.
    ALTER TABLE verifica_pedido ADD COLUMN elegivel boolean, ADD COLUMN pendente boolean;
    UPDATE verifica_pedido
       SET elegivel = situacao = roteirizar_pedidos AND fechado = 1 AND NOT integrado AND item_sem_rotulo;
    UPDATE verifica_pedido
       SET pendente = elegivel AND COALESCE(situacao_sintegra, 'N') <> 'B';

    FOR v_caso IN
        SELECT * FROM (VALUES
          ('pending', 'pendente'),
          ('blocked at SEFAZ', 'elegivel AND situacao_sintegra = ''B'''),
          ('sent', 'enviado AND situacao = roteirizar_pedidos AND item_sem_rotulo'),
          ('cancelled, sent before', 'situacao = ''C'' AND enviado AND item_sem_rotulo'),
          ('cancelled, never sent', 'situacao = ''C'' AND NOT integrado'),
          ('refused, sent before', 'situacao = ''R'' AND enviado AND item_sem_rotulo'),
          ('refused, never sent', 'situacao = ''R'' AND NOT integrado'),
          ('every item labelled', 'situacao = roteirizar_pedidos AND fechado = 1 AND NOT integrado
                                   AND tem_item AND NOT item_sem_rotulo'),
          ('not closed', 'situacao = roteirizar_pedidos AND fechado = 0 OR situacao <> roteirizar_pedidos
                          AND situacao NOT IN (''C'', ''R'')'),
          ('without delivery date', 'data_entrega IS NULL AND situacao = roteirizar_pedidos'),
          ('with an observation', 'observacao IS NOT NULL AND situacao = roteirizar_pedidos'),
          ('without an observation', 'observacao IS NULL AND situacao = roteirizar_pedidos')
        ) AS c(nome, condicao)
    LOOP
        EXECUTE 'SELECT EXISTS (SELECT 1 FROM verifica_pedido WHERE data_filtro >= CURRENT_DATE - 30 AND ('
                || v_caso.condicao || '))'
           INTO v_existe;
        IF NOT v_existe THEN
            v_falhas := v_falhas || ('no order ' || v_caso.nome || ' in the last 30 days');
        END IF;
    END LOOP;

    -- Every planner's company shows pending orders in the default period.
    FOR v_empresa IN SELECT codigo_empresa FROM kovra_ven.parametros ORDER BY 1 LOOP
        IF NOT EXISTS (SELECT 1 FROM verifica_pedido
                        WHERE codigo_empresa = v_empresa.codigo_empresa
                          AND data_filtro BETWEEN CURRENT_DATE - 30 AND CURRENT_DATE
                          AND pendente) THEN
            v_falhas := v_falhas || ('company ' || v_empresa.codigo_empresa || ' lists no pending order');
        END IF;
    END LOOP;

    IF EXISTS (SELECT 1 FROM kovra_ven.pedido
                WHERE data_emissao <> date_trunc('day', data_emissao)
                   OR data_entrega <> date_trunc('day', data_entrega)
                   OR data_faturamento <> date_trunc('day', data_faturamento)) THEN
        v_falhas := v_falhas || 'an order date not at midnight'::text;
    END IF;
    IF EXISTS (SELECT 1 FROM kovra_ven.pedido WHERE data_emissao > CURRENT_DATE
                                                 OR data_emissao < CURRENT_DATE - 30) THEN
        v_falhas := v_falhas || 'an order issued outside the last 30 days'::text;
    END IF;
    IF array_length(v_falhas, 1) > 0 THEN
        RAISE EXCEPTION 'orders: %', array_to_string(v_falhas, '; ');
    END IF;
END;
$$;

-- Items in every branch of the volume, weight and value sums.
DO $$
DECLARE
    v_caso record;
    v_existe boolean;
    v_falhas text[] := '{}';
BEGIN
    FOR v_caso IN
        SELECT * FROM (VALUES
          ('shipped, type U', 'expedido = 1 AND tipo_unidade_medida = ''U'''),
          ('shipped, other type', 'expedido = 1 AND tipo_unidade_medida <> ''U'''),
          ('not shipped, type U', 'expedido = 0 AND tipo_unidade_medida = ''U'''),
          ('not shipped, other type', 'expedido = 0 AND tipo_unidade_medida <> ''U'''),
          ('shipped, no shipping mode', 'expedido = 1 AND modo_embarque IS NULL'),
          ('shipped, mode B', 'expedido = 1 AND modo_embarque = ''B'''),
          ('shipped, another mode', 'expedido = 1 AND modo_embarque <> ''B'''),
          ('shipped, shipped quantity zero', 'expedido = 1 AND quantidade_expedido = 0'),
          ('shipped, shipped quantity set', 'expedido = 1 AND quantidade_expedido > 0'),
          ('shipped, shipped weight zero', 'expedido = 1 AND quantidade_peso = 0'),
          ('shipped, shipped weight set', 'expedido = 1 AND quantidade_peso > 0'),
          ('with stock average weight', 'peso_medio_estoque IS NOT NULL'),
          ('without stock average weight', 'peso_medio_estoque IS NULL'),
          ('type U, product weighed in KG', 'tipo_unidade_medida = ''U'' AND EXISTS (SELECT 1 FROM kovra_ven.produto p
              WHERE p.sequencial_produto = item_pedido.sequencial_produto
                AND COALESCE(p.codigo_unidade_peso, p.codigo_unidade_medida) = ''KG'')'),
          ('product of classification CCO', 'EXISTS (SELECT 1 FROM kovra_ven.produto p
              WHERE p.sequencial_produto = item_pedido.sequencial_produto AND p.tipo_classificacao = ''CCO'')')
        ) AS c(nome, condicao)
    LOOP
        EXECUTE 'SELECT EXISTS (SELECT 1 FROM kovra_ven.item_pedido WHERE ' || v_caso.condicao || ')'
           INTO v_existe;
        IF NOT v_existe THEN
            v_falhas := v_falhas || ('no item ' || v_caso.nome);
        END IF;
    END LOOP;
    IF EXISTS (SELECT 1 FROM kovra_ven.item_pedido it
                 JOIN kovra_ven.produto p ON p.sequencial_produto = it.sequencial_produto
                WHERE p.codigo_produto <> it.codigo_produto) THEN
        v_falhas := v_falhas || 'an item whose product code differs from its product'::text;
    END IF;
    IF array_length(v_falhas, 1) > 0 THEN
        RAISE EXCEPTION 'items: %', array_to_string(v_falhas, '; ');
    END IF;
END;
$$;

-- Keys drawn from now on do not collide with the generated rows.
DO $$
DECLARE
    v_seq record;
    v_proximo bigint;
    v_maximo bigint;
BEGIN
    FOR v_seq IN
        SELECT * FROM (VALUES
            ('kovra_fin.sq_cliente', 'kovra_fin.cliente', 'codigo_cliente'),
            ('kovra_fin.sq_local_entrega', 'kovra_fin.local_entrega', 'sequencial_local_entrega'),
            ('kovra_ven.sq_produto', 'kovra_ven.produto', 'sequencial_produto'),
            ('kovra_ven.sq_pedido', 'kovra_ven.pedido', 'sequencial_pedido'),
            ('kovra_ven.sq_item_pedido', 'kovra_ven.item_pedido', 'sequencial_item_pedido'),
            ('kovra_ven.sq_romaneio', 'kovra_ven.romaneio', 'sequencial_romaneio'),
            ('kovra_ven.sq_pedido_integracao', 'kovra_ven.pedido_integracao', 'id_pedido_integracao'),
            ('kovra_ven.sq_cliente_integracao', 'kovra_ven.cliente_integracao', 'id_cliente_integracao'),
            ('kovra_fro.sq_equipamento', 'kovra_fro.equipamento', 'codigo_equipamento')
        ) AS s(sequencia, tabela, coluna)
    LOOP
        EXECUTE format('SELECT CASE WHEN is_called THEN last_value + 1 ELSE last_value END FROM %s',
                       v_seq.sequencia) INTO v_proximo;
        EXECUTE format('SELECT max(%I) FROM %s', v_seq.coluna, v_seq.tabela) INTO v_maximo;
        IF v_maximo IS NULL OR v_proximo <= v_maximo THEN
            RAISE EXCEPTION 'sequence %: next value % but % holds up to %',
                v_seq.sequencia, v_proximo, v_seq.tabela, v_maximo;
        END IF;
    END LOOP;
END;
$$;
