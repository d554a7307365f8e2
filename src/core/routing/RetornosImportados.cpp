/*
 * Reads back, by its code, what an import stored: the company it belongs to and the manifests
 * linked to it. The two functions are independent, and each runs one query bound to that code. The
 * manifests come from a flat join that is folded into nested structures in a single pass, so the
 * grouping rests on the order the query sorts by.
 */
#include "routing/RetornosImportados.h"

#include "common/bd/Consulta.h"

std::optional<int> empresaDoRetorno(const BancoDados &banco, int idRetorno) {
    Consulta retorno(banco, QStringLiteral("SELECT R.CODIGO_EMPRESA FROM KOVRA_VEN.RETORNO_ROTEIRIZADOR R "
                                           "WHERE R.ID_RETORNO_ROTEIRIZADOR = :ID"));
    const QVariant empresa = retorno.param(QStringLiteral("ID"), idRetorno).primeiroValor();
    if (!empresa.isValid())
        return std::nullopt;
    return empresa.toInt();
}

std::vector<RomaneioDoRetorno> romaneiosDoRetorno(const BancoDados &banco, int idRetorno) {
    // One row per order of each manifest; a manifest without orders comes as one row without an order.
    Consulta consulta(
        banco, QStringLiteral(
                   "SELECT R.SEQUENCIAL_ROMANEIO, COALESCE(R.PLACA_VEICULO, E.NUMERO_PLACA) AS PLACA,\n"
                   "R.KM_TOTAL_VIAGEM_ROTEIRIZACAO AS KM, P.SEQUENCIAL_PEDIDO, P.ORDEM_ENTREGA,\n"
                   "C.RAZAO_SOCIAL, C.CIDADE\n"
                   "FROM KOVRA_VEN.ROMANEIO R\n"
                   "LEFT JOIN KOVRA_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO\n"
                   "LEFT JOIN KOVRA_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO\n"
                   "LEFT JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = COALESCE(P.CODIGO_CLIENTE_REMESSA, "
                   "P.CODIGO_CLIENTE)\n"
                   "WHERE R.ID_RETORNO_ROTEIRIZADOR = :ID\n"
                   "ORDER BY R.SEQUENCIAL_ROMANEIO, P.ORDEM_ENTREGA, P.SEQUENCIAL_PEDIDO"));
    consulta.param(QStringLiteral("ID"), idRetorno).executa();
    std::vector<RomaneioDoRetorno> romaneios;
    while (consulta.proxima()) {
        const int romaneio = consulta.inteiro(QStringLiteral("SEQUENCIAL_ROMANEIO"));
        // A new manifest starts when the number differs from the last one added, which works only
        // because the query sorts by manifest first. Rows for manifests 7, 7 and 9 give two
        // entries, with two orders and one; unsorted rows would split a manifest into several
        // entries.
        if (romaneios.empty() || romaneios.back().romaneio != romaneio)
            romaneios.push_back({romaneio,
                                 consulta.texto(QStringLiteral("PLACA")),
                                 consulta.numero(QStringLiteral("KM")),
                                 {}});
        // The left join gives a manifest without orders one row with a null order number; the
        // manifest is already in the list by now and just keeps an empty vector.
        if (consulta.nulo(QStringLiteral("SEQUENCIAL_PEDIDO")))
            continue;
        PedidoDoRomaneio pedido;
        pedido.pedido = consulta.inteiro(QStringLiteral("SEQUENCIAL_PEDIDO"));
        // A missing place stays distinct from any number. PostgreSQL sorts nulls last in ascending
        // order, so these orders follow the numbered ones of their manifest.
        if (!consulta.nulo(QStringLiteral("ORDEM_ENTREGA")))
            pedido.ordemEntrega = consulta.inteiro(QStringLiteral("ORDEM_ENTREGA"));
        pedido.razaoSocial = consulta.texto(QStringLiteral("RAZAO_SOCIAL"));
        pedido.cidade = consulta.texto(QStringLiteral("CIDADE"));
        romaneios.back().pedidos.push_back(std::move(pedido));
    }
    return romaneios;
}
