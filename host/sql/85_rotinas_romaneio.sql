-- The ERP's manifest routines that the route import and its undo call
-- (package KOVRA_VEN.PKG_ROMANEIO), as functions <schema>.<package>_<routine>.

-- KOVRA_VEN.PKG_ROMANEIO.AJUSTA_SEQUENCIA_PEDIDOS: numbers the deliveries of
-- one manifest 1, 2, 3 ... keeping their order (ORDEM_ENTREGA, then
-- ORDEM_CARREGAMENTO, then the order's number), and the loading sequence the
-- same way, so that gaps and repeated values left by the planner disappear.
-- Orders already in their place are not written again.
CREATE FUNCTION kovra_ven.pkg_romaneio_ajusta_sequencia_pedidos(p_sequencial_romaneio numeric)
RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
    UPDATE kovra_ven.pedido p
       SET ordem_entrega = n.entrega,
           ordem_carregamento = n.carregamento
      FROM (SELECT o.sequencial_pedido,
                   row_number() OVER (ORDER BY o.ordem_entrega NULLS LAST, o.ordem_carregamento NULLS LAST,
                                               o.sequencial_pedido) AS entrega,
                   row_number() OVER (ORDER BY o.ordem_carregamento NULLS LAST, o.ordem_entrega NULLS LAST,
                                               o.sequencial_pedido) AS carregamento
              -- an order the planner placed without setting its own sequence (PathFind) takes the
              -- sequence of its link to the import run that created the manifest
              FROM (SELECT p.sequencial_pedido,
                           COALESCE(p.ordem_entrega, l.ordem_carregamento) AS ordem_entrega,
                           COALESCE(p.ordem_carregamento, l.ordem_carregamento) AS ordem_carregamento
                      FROM kovra_ven.pedido p
                      LEFT JOIN kovra_ven.romaneio r ON r.sequencial_romaneio = p.sequencial_romaneio
                      LEFT JOIN kovra_ven.retorno_roteirizador_pedido l
                             ON l.id_retorno_roteirizador = r.id_retorno_roteirizador
                            AND l.sequencial_pedido = p.sequencial_pedido
                     -- compared as the column's type, so the manifest's index finds its orders
                     WHERE p.sequencial_romaneio = CAST(p_sequencial_romaneio AS integer)) o) n
     WHERE p.sequencial_pedido = n.sequencial_pedido
       AND (p.ordem_entrega IS DISTINCT FROM n.entrega OR p.ordem_carregamento IS DISTINCT FROM n.carregamento);
END;
$$;

-- KOVRA_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS: undoes one import run: the
-- manifests the run created, their orders' manifest fields, the run's links
-- and inconsistencies, and the run row itself.  When an order of one of those
-- manifests has started loading (a lot picked for one of its items), nothing
-- is undone: the run row stays and INCONSISTENCIAS says why.  An unknown run
-- is left alone.  The run and its manifests are locked first, so two undos of
-- the same run, or an undo and an import, do not interleave.
CREATE FUNCTION kovra_ven.pkg_romaneio_desfazer_roteirizados(p_id_retorno_roteirizador numeric)
RETURNS void
LANGUAGE plpgsql
AS $$
DECLARE
    v_romaneios  integer[];
    v_iniciado   integer;
BEGIN
    PERFORM 1
       FROM kovra_ven.retorno_roteirizador
      WHERE id_retorno_roteirizador = p_id_retorno_roteirizador
        FOR UPDATE;
    IF NOT FOUND THEN
        RETURN;
    END IF;

    SELECT COALESCE(array_agg(r.sequencial_romaneio), '{}')
      INTO v_romaneios
      FROM (SELECT sequencial_romaneio
              FROM kovra_ven.romaneio
             WHERE id_retorno_roteirizador = p_id_retorno_roteirizador
             ORDER BY sequencial_romaneio
               FOR UPDATE) r;

    SELECT min(p.sequencial_romaneio)
      INTO v_iniciado
      FROM kovra_ven.pedido p
      JOIN kovra_ven.item_pedido i ON i.sequencial_pedido = p.sequencial_pedido
      JOIN kovra_ven.item_pedido_lote l ON l.sequencial_item_pedido = i.sequencial_item_pedido
     WHERE p.sequencial_romaneio = ANY (v_romaneios);
    IF v_iniciado IS NOT NULL THEN
        UPDATE kovra_ven.retorno_roteirizador
           SET inconsistencias = format('O carregamento do romaneio %s já foi iniciado. '
                                        'A roteirização não pode ser desfeita.', v_iniciado)
         WHERE id_retorno_roteirizador = p_id_retorno_roteirizador;
        RETURN;
    END IF;

    UPDATE kovra_ven.pedido
       SET sequencial_romaneio = NULL,
           usuario_inclusao_romaneio = NULL,
           data_inclusao_romaneio = NULL,
           ordem_carregamento = NULL,
           ordem_entrega = NULL,
           rota_monitoramento_id = NULL,
           rota_monitoramento_codigo = NULL,
           rota_monitoramento_poi = NULL
     WHERE sequencial_romaneio = ANY (v_romaneios);
    DELETE FROM kovra_ven.retorno_roteirizador_inconsis
     WHERE sequencial_romaneio = ANY (v_romaneios);
    DELETE FROM kovra_ven.retorno_roteirizador_pedido
     WHERE id_retorno_roteirizador = p_id_retorno_roteirizador;
    -- the toll expenses the PathFind import posted for the manifests
    DELETE FROM kovra_fro.lancamento_despesa
     WHERE sequencial_romaneio = ANY (v_romaneios);
    DELETE FROM kovra_ven.romaneio
     WHERE sequencial_romaneio = ANY (v_romaneios);
    DELETE FROM kovra_ven.retorno_roteirizador
     WHERE id_retorno_roteirizador = p_id_retorno_roteirizador;
END;
$$;
