/*
 * Holds, feature by feature, the tables and columns, sequences and stored routines that the
 * program's statements rely on, and hands them out as typed lists. The tables are written as
 * compact text, which tabelasManifesto() parses once, with tipoDaLetra() turning each column's
 * letter into a TipoColuna. Sequences and routines need no parsing and are copied from their
 * arrays as they stand. tipoDaColuna() goes the other way, from a database type name to the same
 * TipoColuna, so an expected column and a real one can be compared by kind. Nothing here runs a
 * statement: the lists have to be kept in step with the SQL by hand.
 */
#include "common/bd/ManifestoBanco.h"

#include <QStringList>

namespace {

// One row of the table below in its raw form. It holds plain character pointers to string
// literals, so a row owns nothing and needs no cleanup, and the whole list stays easy to edit as
// text. The parsed form with QString names and typed columns is TabelaManifesto, made in
// tabelasManifesto().
struct TabelaTexto {
    // The feature that needs the table. A table used by several features has a row under each,
    // with just the columns that feature names: kovra.clausula_in stands under Comum with caracter
    // and data, and under Exportacao with id instead. Changing a statement therefore means
    // changing the row of its own feature, not the first row found with that table name.
    RecursoBanco recurso;
    // Name with its schema, as in "kovra_ven.pedido". It is read as Latin-1, which is enough for
    // the plain ASCII names used here; a name with characters beyond Latin-1 would come out
    // garbled.
    const char *tabela;
    // "coluna:tipo ...": n number, t text, d date/time, b bytes
    const char *colunas;
};

// The tables and views each feature's statements read and write, with the columns they name.
const TabelaTexto kTabelas[] = {
    // Comum
    {RecursoBanco::Comum, "kovra.clausula_in", "caracter:t chave:n data:d numero:n sessao:n"},
    {RecursoBanco::Comum, "kovra.config_kovra", ""},
    {RecursoBanco::Comum, "kovra.kovra_session", "c_value:t n_value:n name:t"},
    {RecursoBanco::Comum, "kovra_fis.empresa", "codigo_empresa:n numero:t razao_social:t"},
    {RecursoBanco::Comum, "kovra_fis.inconsistencia_contabilizacao",
     "chave:t codigo_empresa:n data:d descricao_erro:t documento:t especie:t id_inconsistencia:n sessao:n"},
    // Exportacao
    {RecursoBanco::Exportacao, "kovra.clausula_in", "chave:n id:n numero:n sessao:n"},
    {RecursoBanco::Exportacao, "kovra_fin.cliente",
     "bairro:t cep:t cgc:t cidade:t codigo_cliente:n contato:t e_mail:t endereco:t id_entidade:n "
     "id_integracao_ravex:n id_setor_entrega:n id_tipo_cadastro:n inscricao_estadual:t latitude:t "
     "longitude:t nome_fantazia:t numero:t razao_social:t sequencial_regiao_venda:n "
     "sequencial_tipo_cliente:n situacao:t tipo_pessoa:t uf:t"},
    {RecursoBanco::Exportacao, "kovra_fin.local_entrega",
     "bairro:t cep:t cidade:t codigo_cliente:n descricao:t endereco:t latitude:t longitude:t numero:t "
     "sequencial_local_entrega:n uf:t"},
    {RecursoBanco::Exportacao, "kovra_fin.regiao_venda", "nome:t sequencial_regiao_venda:n"},
    {RecursoBanco::Exportacao, "kovra_fin.representante",
     "cgc:t codigo_representante:n e_mail:t nome_fantasia:t razao_social:t situacao:t"},
    {RecursoBanco::Exportacao, "kovra_fin.tipo_cadastro", "codigo:t descricao:t id_tipo_cadastro:n"},
    {RecursoBanco::Exportacao, "kovra_fin.tipo_cliente",
     "descricao:t id_integracao_ravex:n sequencial_tipo_cliente:n"},
    {RecursoBanco::Exportacao, "kovra_fis.empresa", "codigo_empresa:n razao_social:t"},
    {RecursoBanco::Exportacao, "kovra_fro.denominacao", "codigo_denominacao:n descricao:t"},
    {RecursoBanco::Exportacao, "kovra_fro.equipamento",
     "ativo_inativo:t capacidade_carga:n capacidade_m3:n codigo_denominacao:n codigo_equipamento:n "
     "codigo_modelo:n codigo_proprietario:n id_integracao_ravex:n numero_placa:t uf_placa:t"},
    {RecursoBanco::Exportacao, "kovra_fro.modelo", "codigo_modelo:n descricao:t"},
    {RecursoBanco::Exportacao, "kovra_fro.proprietario",
     "codigo_proprietario:n descricao:t id_integracao_ravex:n"},
    {RecursoBanco::Exportacao, "kovra_mat.estado", "nome:t uf:t"},
    {RecursoBanco::Exportacao, "kovra_mat.familia", "ativo:n codigo_familia:n descricao:t"},
    {RecursoBanco::Exportacao, "kovra_mat.grupo", "ativo:n codigo_familia:n codigo_grupo:n descricao:t"},
    {RecursoBanco::Exportacao, "kovra_mat.material",
     "codigo_familia:n codigo_grupo:n codigo_material:n descricao:t"},
    {RecursoBanco::Exportacao, "kovra_ven.categoria_pedido",
     "codigo_categoria_pedido:n consulta_sit_cliente_sefaz:n descricao:t"},
    {RecursoBanco::Exportacao, "kovra_ven.cliente_integracao",
     "codigo_cliente:n id_cliente_integracao:n nome_arquivo:t situacao_integracao:t"},
    {RecursoBanco::Exportacao, "kovra_ven.item_pedido",
     "codigo_empresa:n codigo_produto:n id_integracao_ravex:n rotulo:t sequencial_item_pedido:n "
     "sequencial_pedido:n sequencial_produto:n"},
    {RecursoBanco::Exportacao, "kovra_ven.parametros",
     "caminho_gravacao_arquivo_exp:t codigo_empresa:n id_tipo_despesa_pedagio:n layout_exportacao_dados:n "
     "layout_integracao:t roteirizar_pedidos:t roteirizar_pedidos_filtro:t utiliza_monitoramento_viagem:n"},
    {RecursoBanco::Exportacao, "kovra_ven.pedido",
     "codigo_categoria_pedido:n codigo_cliente:n codigo_empresa:n codigo_representante:n data_emissao:d "
     "data_entrega:d data_faturamento:d fechado:n hora_final:n hora_inicial:n id_integracao_ravex:n "
     "numero_pedido:n observacao:t sequencial_local_entrega:n sequencial_pedido:n sequencial_romaneio:n "
     "situacao:t situacao_sintegra:t valor:n"},
    {RecursoBanco::Exportacao, "kovra_ven.pedido_integracao",
     "id_pedido_integracao:n nome_arquivo:t sequencial_pedido:n situacao_integracao:t situacao_pedido:t"},
    {RecursoBanco::Exportacao, "kovra_ven.produto",
     "codigo_material:n codigo_produto:n descricao:t id_integracao_ravex:n peso_bruto:n peso_liquido:n "
     "quantidade_caixa:n sequencial_linha:n sequencial_produto:n situacao:n tipo_classificacao:t"},
    {RecursoBanco::Exportacao, "kovra_ven.setor_entrega", "descricao:t id_setor_entrega:n"},
    // Importacao
    {RecursoBanco::Importacao, "kovra_fin.cliente",
     "cgc:t cidade:t codigo_cliente:n id_entidade:n id_integracao_ravex:n latitude:t longitude:t numero:t "
     "razao_social:t"},
    {RecursoBanco::Importacao, "kovra_fin.local_entrega",
     "codigo_cliente:n latitude:t longitude:t sequencial_local_entrega:n"},
    {RecursoBanco::Importacao, "kovra_fis.empresa", "cgc:t codigo_empresa:n latitude:t longitude:t"},
    {RecursoBanco::Importacao, "kovra_fro.equipamento",
     "ativo_inativo:t codigo_equipamento:n codigo_modelo:n codigo_proprietario:n id_integracao_ravex:n "
     "numero_placa:t"},
    {RecursoBanco::Importacao, "kovra_fro.item_lancamento_despesa",
     "codigo_fornecedor:n data_criacao:d data_ocorrencia:d id_grupo_despesa:n origem:t sequencial_controle:n "
     "sequencial_item_lancamento:n sequencial_tipo_despesa:n situacao_aprovacao:t usuario_criacao:t "
     "valor_despesa:n"},
    {RecursoBanco::Importacao, "kovra_fro.lancamento_despesa",
     "codigo_equipamento:n codigo_proprietario:n data_final_viagem:d data_viagem:d id_categoria_viagem:n "
     "km_final:n km_inicial:n quantidade_entrega:n sequencial_controle:n sequencial_romaneio:n"},
    {RecursoBanco::Importacao, "kovra_fro.modelo", "codigo_modelo:n descricao:t marca:t"},
    {RecursoBanco::Importacao, "kovra_fro.proprietario",
     "cnpj_cpf:t codigo_proprietario:n descricao:t id_integracao_ravex:n"},
    {RecursoBanco::Importacao, "kovra_fro.tipo_despesa",
     "id_grupo_despesa:n necessita_aprovacao:n sequencial_tipo_despesa:n"},
    {RecursoBanco::Importacao, "kovra_mat.fornecedor", "codigo_fornecedor:n id_entidade:n"},
    {RecursoBanco::Importacao, "kovra_ven.entidade", "cpf_cnpj:t id_entidade:n nome:t"},
    {RecursoBanco::Importacao, "kovra_ven.item_pedido",
     "id_integracao_ravex:n sequencial_item_pedido:n sequencial_pedido:n"},
    {RecursoBanco::Importacao, "kovra_ven.item_pedido_lote", "sequencial_item_pedido:n"},
    {RecursoBanco::Importacao, "kovra_ven.parametros",
     "atualizar_coordenadas_cliente:n codigo_empresa:n frete_padrao:t id_categoria_viagem:n "
     "senha_ws_visilog:t usuario_ws_visilog:t"},
    {RecursoBanco::Importacao, "kovra_ven.pedido",
     "codigo_cliente:n codigo_cliente_remessa:n codigo_empresa:n data_emissao:d data_inclusao_romaneio:d "
     "id_integracao_ravex:n ordem_carregamento:n ordem_entrega:n sequencial_local_entrega:n "
     "sequencial_pedido:n sequencial_romaneio:n situacao:t usuario_inclusao_romaneio:t valor:n"},
    {RecursoBanco::Importacao, "kovra_ven.retorno_roteirizador",
     "arquivo:b codigo_empresa:n data_importacao:d id_retorno_roteirizador:n inconsistencias:t "
     "nome_arquivo:t situacao:t"},
    {RecursoBanco::Importacao, "kovra_ven.retorno_roteirizador_inconsis",
     "codigo_empresa:n data_importacao:d descricao_inconsistencia:t id_inconsistencia:n placa:t "
     "sequencial_pedido:n sequencial_romaneio:n"},
    {RecursoBanco::Importacao, "kovra_ven.retorno_roteirizador_pedido",
     "codigo_empresa:n codigo_rota_visilog:t id_retorno_roteirizador:n id_retorno_roteirizador_pedido:n "
     "ordem_carregamento:n placa:t sequencial_pedido:n"},
    {RecursoBanco::Importacao, "kovra_ven.romaneio",
     "codigo_empresa:n codigo_modalidade_frete:t codigo_veiculo:n cross_docking:n data:d data_saida:d "
     "despesa_adicional_frete:n em_expedicao:n expedicao_palm:n expedido:n exportacao:n frete:t "
     "id_integracao_ravex:n id_retorno_roteirizador:n impresso_estoque:n impresso_faturamento:n km_final:n "
     "km_inicial:n km_total_viagem_roteirizacao:n liberado:n local_expedicao:t nao_possui_bo:n "
     "nao_possui_cheque:n pagar_descarga:n pagar_entrega:n placa_veiculo:t polyline_roteirizador:t "
     "possui_romaneio_transbordo:n sequencial_romaneio:n sequencial_transportadora:n situacao:t sobra:n "
     "tipo_transporte:t usuario_visto:t vale:n valor_frete:n valor_pedagio:n"},
    {RecursoBanco::Importacao, "kovra_ven.transportadora",
     "id_entidade:n sequencial_transportadora:n situacao:t"},
    // Cadastro
    {RecursoBanco::Cadastro, "kovra.cache_cadastro", "cnpj:t data:d uf:t xml:t"},
    {RecursoBanco::Cadastro, "kovra_fin.cep", "bairro:t cep:t codigo_cidade:n logradouro:t"},
    {RecursoBanco::Cadastro, "kovra_fin.cidade",
     "codigo:n codigo_municipio_ibge:n descricao:t id_cidade:n uf:t"},
    {RecursoBanco::Cadastro, "kovra_fin.cliente",
     "bairro:t cep:t cgc:t cidade:t codigo_municipio_ibge:n complemento:t endereco:t inscricao_estadual:t "
     "numero:t uf:t"},
    {RecursoBanco::Cadastro, "kovra_fin.historico_bloqueio_cliente",
     "codigo_cliente:n data:d id_historico_bloqueio:n motivo:t tipo:t tipo_motivo:n usuario:t"},
    {RecursoBanco::Cadastro, "kovra_fin.ocorrencia_cliente",
     "arquivo:t codigo_cliente:n data:d data_criacao:d historico:t nome_arquivo:t "
     "sequencial_ocorrencia_cliente:n tipo_consulta:t tipo_ocorrencia:n usuario:t"},
    {RecursoBanco::Cadastro, "kovra_fis.empresa",
     "bairro:t cep:t cgc:t cidade:t codigo_empresa:n endereco:t inscricao_estadual:t numero:t uf:t"},
    {RecursoBanco::Cadastro, "kovra_nfe.parametros",
     "codigo_empresa:n edoc_grupo:t edoc_host:t edoc_porta:n edoc_senha:t edoc_usuario:t"},
    {RecursoBanco::Cadastro, "kovra_rh.funcionario", "libera_pedido_sem_sintegra:n username:t"},
    {RecursoBanco::Cadastro, "kovra_ven.pedido",
     "codigo_cliente:n codigo_empresa:n sequencial_pedido:n situacao:t situacao_sintegra:t"},
    // Monitoramento
    {RecursoBanco::Monitoramento, "kovra_fro.equipamento",
     "codigo_equipamento:n numero_placa:t tipo_rodado:t"},
    {RecursoBanco::Monitoramento, "kovra_mat.integracao_api",
     "dominio:t id_integracao_api:n nome:t senha:t token:t url:t usuario:t"},
    {RecursoBanco::Monitoramento, "kovra_mat.integracao_log",
     "chave:t id_integracao_log:n id_integracao_recurso:n identificador:t json_envio:t json_retorno:t "
     "mensagem_retorno:t resolve_integracao:n situacao:t timestamp_log:d"},
    {RecursoBanco::Monitoramento, "kovra_mat.integracao_recurso",
     "id_integracao_api:n id_integracao_recurso:n nome_recurso:t ponteiro_integracao:d stored_procedure:t"},
    {RecursoBanco::Monitoramento, "kovra_rh.funcionario",
     "codigo_funcionario:n id_entidade:n id_motorista_trafegus:n"},
    {RecursoBanco::Monitoramento, "kovra_ven.entidade", "cpf_cnpj:t id_entidade:n nome:t"},
    {RecursoBanco::Monitoramento, "kovra_ven.parametros",
     "codigo_empresa:n codigo_pgr_padrao:n id_api_apisul:n id_api_carga_pathfind:n id_api_carga_trafegus:n "
     "id_api_ravex:n id_embarcador_ravex:n id_empresa_ravex:n layout_integracao:t"},
    {RecursoBanco::Monitoramento, "kovra_ven.pedido",
     "codigo_empresa:n rota_monitoramento_id:t rota_monitoramento_poi:t sequencial_pedido:n "
     "sequencial_romaneio:n valor:n"},
    {RecursoBanco::Monitoramento, "kovra_ven.romaneio",
     "codigo_empresa:n codigo_motorista:n codigo_veiculo:n id_integracao_apisul:t id_viagem_trafegus:n "
     "placa_veiculo:t polyline_roteirizador:t sequencial_romaneio:n status_monitoramento:n"},
    // MonitoramentoPathFind
    {RecursoBanco::MonitoramentoPathFind, "kovra_ven.pedido",
     "codigo_empresa:n rota_monitoramento_id:t rota_monitoramento_poi:t sequencial_pedido:n "
     "sequencial_romaneio:n"},
    {RecursoBanco::MonitoramentoPathFind, "kovra_ven.romaneio",
     "codigo_empresa:n sequencial_romaneio:n status_monitoramento:n"},
    // MonitoramentoTrafegus
    {RecursoBanco::MonitoramentoTrafegus, "kovra_fin.cliente",
     "bairro:t cep:t cgc:t cidade:t codigo_cliente:n codigo_municipio_ibge:n complemento:t endereco:t "
     "id_entidade:n latitude:t longitude:t nome_fantazia:t numero:t razao_social:t situacao:t tipo_pessoa:t "
     "uf:t"},
    {RecursoBanco::MonitoramentoTrafegus, "kovra_fin.local_entrega",
     "bairro:t cep:t cidade:t codigo_cliente:n codigo_municipio_ibge:n complemento:t endereco:t latitude:t "
     "longitude:t numero:t sequencial_local_entrega:n uf:t"},
    {RecursoBanco::MonitoramentoTrafegus, "kovra_fis.cte",
     "codigo_empresa:n numero_cte:n sequencial_cte:n situacao:t valor_prestacao_servico_total:n"},
    {RecursoBanco::MonitoramentoTrafegus, "kovra_fis.cte_viagem",
     "sequencial_cte:n sequencial_cte_viagem:n sequencial_romaneio:n"},
    {RecursoBanco::MonitoramentoTrafegus, "kovra_fis.cte_viagem_pedido",
     "sequencial_cte_viagem:n sequencial_pedido:n"},
    {RecursoBanco::MonitoramentoTrafegus, "kovra_fis.empresa",
     "bairro:t cep:t cgc:t cidade:t codigo_empresa:n endereco:t latitude:t longitude:t nome_fantasia:t "
     "numero:t razao_social:t uf:t"},
    {RecursoBanco::MonitoramentoTrafegus, "kovra_fro.equipamento",
     "codigo_equipamento:n id_integracao_trafegus:n numero_placa:t tipo_rodado:t uf_placa:t"},
    {RecursoBanco::MonitoramentoTrafegus, "kovra_mat.nota_saida",
     "codigo_empresa:n numero_nota:n sequencial_nota_saida:n sequencial_pedido:n valor_total:n"},
    {RecursoBanco::MonitoramentoTrafegus, "kovra_rh.funcionario",
     "codigo_funcionario:n id_entidade:n id_motorista_trafegus:n"},
    {RecursoBanco::MonitoramentoTrafegus, "kovra_ven.entidade", "cpf_cnpj:t id_entidade:n nome:t"},
    {RecursoBanco::MonitoramentoTrafegus, "kovra_ven.parametros", "codigo_empresa:n codigo_pgr_padrao:n"},
    {RecursoBanco::MonitoramentoTrafegus, "kovra_ven.pedido",
     "codigo_cliente:n codigo_cliente_remessa:n codigo_empresa:n ordem_carregamento:n "
     "sequencial_local_entrega:n sequencial_pedido:n sequencial_romaneio:n situacao:t valor:n"},
    {RecursoBanco::MonitoramentoTrafegus, "kovra_ven.romaneio",
     "codigo_empresa:n codigo_entregador:n codigo_entregador2:n codigo_motorista:n codigo_veiculo:n "
     "id_viagem_trafegus:n placa_veiculo:t polyline_roteirizador:t sequencial_romaneio:n "
     "sequencial_transportadora:n situacao:t status_monitoramento:n"},
    {RecursoBanco::MonitoramentoTrafegus, "kovra_ven.transportadora",
     "cgc:t id_entidade:n nome_fantasia:t razao_social:t sequencial_transportadora:n situacao:t"},
    {RecursoBanco::MonitoramentoTrafegus, "kovra_ven.v_relacao_faturamento",
     "codigo_cliente:n codigo_empresa:n numero_nota:n sequencial_nota_saida:n sequencial_pedido:n "
     "sequencial_romaneio:n uf_destino:t uf_origem:t valor_total_contabil:n"},
    // MonitoramentoRavex
    {RecursoBanco::MonitoramentoRavex, "kovra_fin.cliente",
     "bairro:t cidade:t codigo_cliente:n id_integracao_ravex:n latitude:t longitude:t numero:t "
     "sequencial_tipo_cliente:n situacao:t uf:t"},
    {RecursoBanco::MonitoramentoRavex, "kovra_fin.local_entrega",
     "bairro:t cidade:t codigo_cliente:n descricao:t latitude:t longitude:t numero:t "
     "sequencial_local_entrega:n uf:t"},
    {RecursoBanco::MonitoramentoRavex, "kovra_fin.tipo_cliente",
     "descricao:t id_integracao_ravex:n sequencial_tipo_cliente:n"},
    {RecursoBanco::MonitoramentoRavex, "kovra_fis.bem", "descricao:t id_bem:n numero_patrimonio:t"},
    {RecursoBanco::MonitoramentoRavex, "kovra_fis.cte",
     "codigo_empresa:n data_emissao:d numero_cte:n sequencial_cte:n serie:t situacao:t valor_total_carga:n"},
    {RecursoBanco::MonitoramentoRavex, "kovra_fis.cte_viagem",
     "sequencial_cte:n sequencial_cte_viagem:n sequencial_romaneio:n"},
    {RecursoBanco::MonitoramentoRavex, "kovra_fis.cte_viagem_pedido",
     "sequencial_cte_viagem:n sequencial_pedido:n"},
    {RecursoBanco::MonitoramentoRavex, "kovra_fro.equipamento",
     "capacidade_carga:n capacidade_m3:n codigo_equipamento:n codigo_proprietario:n codigo_tipo_frota:n "
     "id_bem:n id_integracao_ravex:n numero_placa:t tara_kg:n tipo_rodado:t"},
    {RecursoBanco::MonitoramentoRavex, "kovra_fro.proprietario",
     "cnpj_cpf:t codigo_proprietario:n descricao:t id_integracao_ravex:n"},
    {RecursoBanco::MonitoramentoRavex, "kovra_fro.tipo_frota",
     "codigo_tipo_frota:n descricao:t id_integracao_ravex:n"},
    {RecursoBanco::MonitoramentoRavex, "kovra_mat.nota_devolucao", "data_emissao:d sequencial_nota_saida:n"},
    {RecursoBanco::MonitoramentoRavex, "kovra_mat.nota_saida",
     "codigo_empresa:n data_emissao:d peso_bruto:n peso_liquido:n quantidade_volumes:n "
     "sequencial_nota_saida:n sequencial_pedido:n serie:t valor_total:n"},
    {RecursoBanco::MonitoramentoRavex, "kovra_nfe.item_nota",
     "codigo_produto:n descricao_item:t id_integracao_monitoramento:n id_item_nota:n id_nota_fiscal:n "
     "quantidade:n quantidade_volumes:n sequencial_produto:n unidade:t valor_unitario:n"},
    {RecursoBanco::MonitoramentoRavex, "kovra_nfe.nota_fiscal",
     "codigo_empresa:n data_emissao:d id_integracao_monitoramento:n id_nota_fiscal:n numero:n "
     "sequencial_nota_saida:n serie:t situacao:t"},
    {RecursoBanco::MonitoramentoRavex, "kovra_ven.parametros",
     "codigo_empresa:n id_embarcador_ravex:n id_empresa_ravex:n"},
    {RecursoBanco::MonitoramentoRavex, "kovra_ven.pedido",
     "codigo_cliente:n codigo_empresa:n data_emissao:d id_entrega_monitoramento:n id_integracao_ravex:n "
     "ordem_carregamento:n sequencial_local_entrega:n sequencial_pedido:n sequencial_romaneio:n situacao:t "
     "valor:n"},
    {RecursoBanco::MonitoramentoRavex, "kovra_ven.produto",
     "codigo_produto:n descricao:t id_integracao_ravex:n peso_bruto:n peso_liquido:n sequencial_produto:n "
     "situacao:n"},
    {RecursoBanco::MonitoramentoRavex, "kovra_ven.romaneio",
     "codigo_empresa:n codigo_veiculo:n data:d data_saida:d id_integracao_ravex:n id_viagem_monitoramento:n "
     "km_final:n observacoes:t sequencial_romaneio:n situacao:t transbordo_carga:n"},
    // MonitoramentoApisul
    {RecursoBanco::MonitoramentoApisul, "kovra_fin.cliente",
     "cep:t cgc:t cidade:t codigo_cliente:n endereco:t id_entidade:n numero:t uf:t"},
    {RecursoBanco::MonitoramentoApisul, "kovra_fin.local_entrega",
     "cep:t cidade:t codigo_cliente:n descricao:t endereco:t numero:t sequencial_local_entrega:n uf:t"},
    {RecursoBanco::MonitoramentoApisul, "kovra_fis.empresa",
     "cep:t cgc:t cidade:t codigo_empresa:n endereco:t numero:t uf:t"},
    {RecursoBanco::MonitoramentoApisul, "kovra_fro.equipamento",
     "codigo_equipamento:n codigo_tipo_frota:n numero_placa:t"},
    {RecursoBanco::MonitoramentoApisul, "kovra_fro.tipo_frota", "codigo_tipo_frota:n descricao:t"},
    {RecursoBanco::MonitoramentoApisul, "kovra_rh.funcionario", "codigo_funcionario:n id_entidade:n"},
    {RecursoBanco::MonitoramentoApisul, "kovra_ven.entidade",
     "cpf_cnpj:t id_entidade:n nome:t tipo_entidade:t"},
    {RecursoBanco::MonitoramentoApisul, "kovra_ven.pedido",
     "codigo_cliente:n codigo_cliente_remessa:n codigo_empresa:n observacao:t ordem_entrega:n "
     "sequencial_local_entrega:n sequencial_pedido:n sequencial_romaneio:n valor:n"},
    {RecursoBanco::MonitoramentoApisul, "kovra_ven.romaneio",
     "codigo_empresa:n codigo_motorista:n codigo_veiculo:n data_saida:d id_integracao_apisul:t observacoes:t "
     "placa_veiculo:t sequencial_romaneio:n sequencial_transportadora:n status_monitoramento:n"},
    {RecursoBanco::MonitoramentoApisul, "kovra_ven.transportadora",
     "cgc:t id_entidade:n sequencial_transportadora:n"},
    {RecursoBanco::MonitoramentoApisul, "kovra_ven.v_relacao_faturamento",
     "codigo_cliente:n codigo_empresa:n sequencial_pedido:n sequencial_romaneio:n valor_total_contabil:n"},
    // PlanejamentoRavex
    {RecursoBanco::PlanejamentoRavex, "kovra.clausula_in", "chave:n data:d id:n numero:n sessao:n"},
    {RecursoBanco::PlanejamentoRavex, "kovra_fin.cliente",
     "bairro:t cep:t cgc:t cidade:t codigo_cliente:n complemento:t contato:t e_mail:t endereco:t "
     "id_cidade_ravex:n id_entidade:n id_integracao_ravex:n id_uf_ravex:n inscricao_estadual:t latitude:t "
     "longitude:t numero:t razao_social:t sequencial_tipo_cliente:n uf:t"},
    {RecursoBanco::PlanejamentoRavex, "kovra_fin.local_entrega",
     "bairro:t cep:t cidade:t codigo_cliente:n complemento:t descricao:t endereco:t id_cidade_ravex:n "
     "id_uf_ravex:n latitude:t longitude:t numero:t sequencial_local_entrega:n uf:t"},
    {RecursoBanco::PlanejamentoRavex, "kovra_fin.tipo_cliente",
     "descricao:t id_integracao_ravex:n sequencial_tipo_cliente:n"},
    {RecursoBanco::PlanejamentoRavex, "kovra_fro.equipamento",
     "ativo_inativo:t codigo_equipamento:n id_integracao_ravex:n numero_placa:t"},
    {RecursoBanco::PlanejamentoRavex, "kovra_mat.integracao_recurso", "id_integracao_recurso:n"},
    {RecursoBanco::PlanejamentoRavex, "kovra_ven.item_pedido",
     "codigo_empresa:n codigo_produto:n id_integracao_ravex:n quantidade:n sequencial_item_pedido:n "
     "sequencial_pedido:n sequencial_produto:n valor_unitario:n"},
    {RecursoBanco::PlanejamentoRavex, "kovra_ven.parametros", "codigo_empresa:n frete_padrao:t"},
    {RecursoBanco::PlanejamentoRavex, "kovra_ven.pedido",
     "codigo_cliente:n codigo_cliente_remessa:n codigo_empresa:n data_emissao:d data_entrega:d "
     "data_inclusao_romaneio:d id_integracao_ravex:n observacao:t ordem_carregamento:n "
     "sequencial_local_entrega:n sequencial_pedido:n sequencial_romaneio:n situacao:t "
     "usuario_inclusao_romaneio:t valor:n"},
    {RecursoBanco::PlanejamentoRavex, "kovra_ven.pedido_integracao",
     "id_pedido_integracao:n nome_arquivo:t sequencial_pedido:n situacao_integracao:t situacao_pedido:t"},
    {RecursoBanco::PlanejamentoRavex, "kovra_ven.produto",
     "codigo_produto:n descricao:t id_integracao_ravex:n peso_bruto:n peso_liquido:n preco_venda:n "
     "sequencial_produto:n unidade_medida_indea:t"},
    {RecursoBanco::PlanejamentoRavex, "kovra_ven.retorno_roteirizador",
     "codigo_empresa:n data_importacao:d id_retorno_roteirizador:n nome_arquivo:t situacao:t"},
    {RecursoBanco::PlanejamentoRavex, "kovra_ven.retorno_roteirizador_inconsis",
     "codigo_empresa:n data_importacao:d descricao_inconsistencia:t id_inconsistencia:n placa:t "
     "sequencial_pedido:n sequencial_romaneio:n"},
    {RecursoBanco::PlanejamentoRavex, "kovra_ven.retorno_roteirizador_pedido",
     "codigo_empresa:n id_retorno_roteirizador:n id_retorno_roteirizador_pedido:n ordem_carregamento:n "
     "placa:t sequencial_pedido:n"},
    {RecursoBanco::PlanejamentoRavex, "kovra_ven.romaneio",
     "codigo_empresa:n codigo_modalidade_frete:t codigo_veiculo:n data:d data_saida:d "
     "despesa_adicional_frete:n em_expedicao:n expedicao_palm:n expedido:n exportacao:n frete:t "
     "id_integracao_ravex:n id_retorno_roteirizador:n impresso_estoque:n impresso_faturamento:n km_final:n "
     "km_inicial:n km_total_viagem_roteirizacao:n liberado:n local_expedicao:t nao_possui_bo:n "
     "nao_possui_cheque:n pagar_descarga:n pagar_entrega:n possui_romaneio_transbordo:n "
     "sequencial_romaneio:n situacao:t sobra:n tipo_transporte:t usuario_visto:t vale:n valor_frete:n "
     "valor_pedagio:n"},
};

// The sequences each feature needs, named with their schema. A sequence used by two features is
// listed under both, as kovra_ven.sq_pedido is under Exportacao and PlanejamentoRavex, so a reader
// that ignores the feature meets the same name twice. The names can't be derived from the tables:
// the table retorno_roteirizador_inconsis goes with sq_retorno_roteirizador_incon, so each has to
// be written out in full. Features with no row here, such as Comum, simply list no sequence.
const ObjetoManifesto kSequencias[] = {
    {RecursoBanco::Exportacao, QStringLiteral("kovra_ven.sq_cliente_integracao")},
    {RecursoBanco::Exportacao, QStringLiteral("kovra_ven.sq_pedido")},
    {RecursoBanco::Exportacao, QStringLiteral("kovra_ven.sq_pedido_integracao")},
    {RecursoBanco::Importacao, QStringLiteral("kovra_fro.sq_item_lancamento_despesa")},
    {RecursoBanco::Importacao, QStringLiteral("kovra_fro.sq_lancamento_despesa")},
    {RecursoBanco::Importacao, QStringLiteral("kovra_ven.sq_retorno_roteirizador")},
    {RecursoBanco::Importacao, QStringLiteral("kovra_ven.sq_retorno_roteirizador_incon")},
    {RecursoBanco::Importacao, QStringLiteral("kovra_ven.sq_retorno_roteirizador_pedido")},
    {RecursoBanco::Importacao, QStringLiteral("kovra_ven.sq_romaneio")},
    {RecursoBanco::Cadastro, QStringLiteral("kovra_fin.sq_cidade")},
    {RecursoBanco::Cadastro, QStringLiteral("kovra_fin.sq_historico_bloqueio_cliente")},
    {RecursoBanco::Cadastro, QStringLiteral("kovra_fin.sq_ocorrencia_cliente")},
    {RecursoBanco::Monitoramento, QStringLiteral("kovra_mat.sq_integracao_log")},
    {RecursoBanco::PlanejamentoRavex, QStringLiteral("kovra_ven.sq_pedido")},
    {RecursoBanco::PlanejamentoRavex, QStringLiteral("kovra_ven.sq_pedido_integracao")},
    {RecursoBanco::PlanejamentoRavex, QStringLiteral("kovra_ven.sq_retorno_roteirizador")},
    {RecursoBanco::PlanejamentoRavex, QStringLiteral("kovra_ven.sq_retorno_roteirizador_incon")},
    {RecursoBanco::PlanejamentoRavex, QStringLiteral("kovra_ven.sq_retorno_roteirizador_pedido")},
    {RecursoBanco::PlanejamentoRavex, QStringLiteral("kovra_ven.sq_romaneio")},
};

// The stored routines each feature calls, by schema and name alone. An entry carries no argument
// types, so it can tell whether a routine of that name is expected but not which overload or
// signature. Repeats across features are intended, as with the sequences: kovra.so_numero stands
// under five of them, and kovra.pkg_kovra_get_empresa under both Comum and Cadastro. Removing a
// call from one feature should remove that feature's row and leave the others.
const ObjetoManifesto kRotinas[] = {
    {RecursoBanco::Comum, QStringLiteral("kovra.pkg_erro_mensagem_erro")},
    {RecursoBanco::Comum, QStringLiteral("kovra.pkg_kovra_get_empresa")},
    {RecursoBanco::Comum, QStringLiteral("kovra.pkg_kovra_set_empresa")},
    {RecursoBanco::Comum, QStringLiteral("kovra.set_nls_parameters")},
    {RecursoBanco::Comum, QStringLiteral("kovra_fis.pkg_inconsistencia_contabil_grava_inconsistencia")},
    {RecursoBanco::Comum, QStringLiteral("kovra_fis.pkg_inconsistencia_contabil_zera_inconsistencia")},
    {RecursoBanco::Exportacao, QStringLiteral("kovra.permissao_empresa")},
    {RecursoBanco::Exportacao, QStringLiteral("kovra.so_numero")},
    {RecursoBanco::Exportacao, QStringLiteral("kovra_ven.pkg_entidade_telefone_entidade")},
    {RecursoBanco::Importacao, QStringLiteral("kovra_ven.pkg_romaneio_ajusta_sequencia_pedidos")},
    {RecursoBanco::Importacao, QStringLiteral("kovra_ven.pkg_romaneio_desfazer_roteirizados")},
    {RecursoBanco::Cadastro, QStringLiteral("kovra.pkg_kovra_get_empresa")},
    {RecursoBanco::Cadastro, QStringLiteral("kovra.so_numero")},
    {RecursoBanco::MonitoramentoTrafegus, QStringLiteral("kovra.so_numero")},
    {RecursoBanco::MonitoramentoTrafegus, QStringLiteral("kovra_fro.descricao_equipamento")},
    {RecursoBanco::MonitoramentoApisul, QStringLiteral("kovra.so_numero")},
    {RecursoBanco::PlanejamentoRavex, QStringLiteral("kovra.so_numero")},
    {RecursoBanco::PlanejamentoRavex, QStringLiteral("kovra_ven.pkg_entidade_telefone_entidade")},
};

// Turns the type letter of a column item into its TipoColuna. The match is on the exact lower-case
// letter, so 'n' is a number while 'N' would fall through to text. There is no failure result:
// whatever isn't one of the three letters with a case of its own is taken as text, so a mistyped
// letter shows up only as a column expected to be text.
TipoColuna tipoDaLetra(QChar letra) {
    switch (letra.unicode()) {
    case 'n':
        return TipoColuna::Numero;
    // One letter stands for dates with and without a time of day, because tipoDaColuna() also
    // folds "date" and the timestamps into DataHora. A row can't ask for one rather than the
    // other.
    case 'd':
        return TipoColuna::DataHora;
    // Used for binary content, as in arquivo of kovra_ven.retorno_roteirizador. The column name
    // decides nothing: arquivo of kovra_fin.ocorrencia_cliente is marked 't' and is expected to be
    // text.
    case 'b':
        return TipoColuna::Bytes;
    // The way 't' is handled as well: it has no case of its own.
    default:
        return TipoColuna::Texto;
    }
}

} // namespace

// Gives the Portuguese label of a feature. The switch has no default on purpose of use: with the
// usual switch warnings on, a compiler can point out an enumerator that was added without a label.
// The accented letters sit directly in the literals, so the source has to be saved and compiled as
// UTF-8 for the labels to come out right.
QString nomeRecursoBanco(RecursoBanco recurso) {
    switch (recurso) {
    case RecursoBanco::Comum:
        return QStringLiteral("Sessão e rotinas do ERP");
    case RecursoBanco::Exportacao:
        return QStringLiteral("Exportação (Gerar, cargas iniciais)");
    case RecursoBanco::Importacao:
        return QStringLiteral("Importação (Processar Retorno, Roteirizados)");
    case RecursoBanco::Cadastro:
        return QStringLiteral("Cadastro (consulta SEFAZ, CEP)");
    // Stands for what the monitoring services have in common, while the four Monitoramento values
    // after it each add what one service needs. Their rows overlap: kovra_ven.romaneio is listed
    // here and again under each service with that service's columns. The full needs of one service
    // are therefore the rows of Monitoramento together with its own.
    case RecursoBanco::Monitoramento:
        return QStringLiteral("Monitoramento de viagens (todos os serviços)");
    case RecursoBanco::MonitoramentoPathFind:
        return QStringLiteral("Monitoramento PathFind");
    case RecursoBanco::MonitoramentoTrafegus:
        return QStringLiteral("Monitoramento Trafegus");
    case RecursoBanco::MonitoramentoRavex:
        return QStringLiteral("Monitoramento Ravex");
    case RecursoBanco::MonitoramentoApisul:
        return QStringLiteral("Monitoramento Apisul");
    // Kept apart from MonitoramentoRavex although both concern the same service, because their
    // needs differ: the planning rows include kovra_ven.item_pedido and the routing return tables,
    // while the monitoring rows include kovra_nfe.nota_fiscal and kovra_fis.cte.
    case RecursoBanco::PlanejamentoRavex:
        return QStringLiteral("Planejamento Ravex (layout 4)");
    }
    // Reached only by a value that matches no case, for example an integer cast to the enum. The
    // null QString also counts as empty, so a caller can test the result with isEmpty().
    return QString();
}

// Parses kTabelas on the first call and returns the same list on every later one. Initialising a
// local static is thread-safe in C++, so two threads making the first call at once still get one
// finished list. The reference stays good until the program's statics are destroyed, and callers
// can keep it without copying. Rows keep the order of kTabelas, and rows for the same table under
// different features are not merged.
const std::vector<TabelaManifesto> &tabelasManifesto() {
    static const std::vector<TabelaManifesto> tabelas = [] {
        std::vector<TabelaManifesto> lista;
        for (const TabelaTexto &t : kTabelas) {
            // Starts with no columns; the loop below fills them in. A table whose column text is
            // empty, such as kovra.config_kovra, stays that way: it is still in the list, so the
            // table itself is expected, but nothing is said about its columns.
            TabelaManifesto tabela{t.recurso, QString::fromLatin1(t.tabela), {}};
            // Skipping empty parts matters for the empty column text: a plain split of "" gives
            // one empty item, and taking the last character of that item below would be invalid.
            // It also forgives doubled blanks. A forgotten blank where a long literal continues on
            // the next line is not forgiven: "id_entidade:n" joined to "id_integracao_ravex:n"
            // becomes a single item, read as id_entidade of type n, and id_integracao_ravex drops
            // out of the list without an error. Each continued literal must therefore end with a
            // blank.
            const QStringList colunas =
                QString::fromLatin1(t.colunas).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // The name is what stands before the first colon, and the type is the item's last
            // character. For "valor:n" that gives "valor" and 'n', hence Numero; "data_emissao:d"
            // gives "data_emissao" and DataHora. Because only the last character is looked at,
            // types have to stay single letters: a longer code such as "num" would be read as 'm'
            // and end up as text. An item without a colon would keep its whole text as the name.
            for (const QString &c : colunas)
                tabela.colunas.push_back({c.section(QLatin1Char(':'), 0, 0), tipoDaLetra(c.back())});
            // The table is moved, so its column vector changes hands instead of being copied. The
            // moved-from object is not used again, as each round of the loop makes a new one.
            lista.push_back(std::move(tabela));
        }
        return lista;
    }();
    return tabelas;
}

// Copies kSequencias into a vector on the first call, so that callers get the same kind of
// container as from tabelasManifesto() and don't depend on the array or its length. The same
// promises hold: built once, in the order of the array, never changed afterwards, and returned by
// a reference that outlives the call.
const std::vector<ObjetoManifesto> &sequenciasManifesto() {
    // The range comes from the array itself, so a new row above is picked up with no count to
    // adjust. The strings are shared rather than duplicated, since copying a QString does not copy
    // its characters.
    static const std::vector<ObjetoManifesto> lista(std::begin(kSequencias), std::end(kSequencias));
    return lista;
}

// The counterpart of sequenciasManifesto() for kRotinas. Both return the same element type, so
// nothing in an entry tells a sequence from a routine; the caller has to remember which of the two
// lists it came from.
const std::vector<ObjetoManifesto> &rotinasManifesto() {
    static const std::vector<ObjetoManifesto> lista(std::begin(kRotinas), std::end(kRotinas));
    return lista;
}

// Reduces a database type name to the kind the manifest uses. It expects PostgreSQL's long names
// without a length or precision: "numeric" is known, but "numeric(10,2)" and the short name "int4"
// are not. An unknown name gives Texto with *conhecido set to false, so a caller that passes no
// pointer can't tell it from a real text column. For example, "bigint" gives Numero and true,
// while "boolean" gives Texto and false.
TipoColuna tipoDaColuna(const QString &tipoBanco, bool *conhecido) {
    // All number types fall into one kind, because the manifest has the single letter 'n' for
    // them. A column can thus change from integer to numeric and still match, and a difference in
    // range or in decimal places goes unnoticed. The list is built once and then reused. Matching
    // is exact and case-sensitive.
    static const QStringList numeros{QStringLiteral("integer"),          QStringLiteral("bigint"),
                                     QStringLiteral("smallint"),         QStringLiteral("numeric"),
                                     QStringLiteral("double precision"), QStringLiteral("real")};
    // The length limit of a column plays no part, and neither does the padding of "character": the
    // three types count as the same text.
    static const QStringList textos{QStringLiteral("character varying"), QStringLiteral("character"),
                                    QStringLiteral("text")};
    // Set to true before the checks so that each early return below can leave it alone; only the
    // path that matches nothing turns it back to false. The pointer is optional and is tested
    // before each write.
    if (conhecido)
        *conhecido = true;
    if (numeros.contains(tipoBanco))
        return TipoColuna::Numero;
    if (textos.contains(tipoBanco))
        return TipoColuna::Texto;
    // The prefix takes in "timestamp without time zone" and "timestamp with time zone", and also a
    // form with a precision such as "timestamp(6) without time zone". "date" is compared whole. A
    // pure time of day, "time without time zone", fits neither test and is reported as unknown.
    if (tipoBanco == QLatin1String("date") || tipoBanco.startsWith(QLatin1String("timestamp")))
        return TipoColuna::DataHora;
    if (tipoBanco == QLatin1String("bytea"))
        return TipoColuna::Bytes;
    // No check matched. The Texto returned after this is only a filler, since the function has to
    // return some kind; the flag is what carries the answer.
    if (conhecido)
        *conhecido = false;
    return TipoColuna::Texto;
}

// Gives the Portuguese label of a column kind, for naming an expected or a found type in readable
// form. The labels are as coarse as the kinds: an integer and a numeric are both "número", and a
// date and a timestamp both "data/hora", so the text can't explain a difference within one kind.
// As in nomeRecursoBanco(), there is no default case, and a new kind needs its label here as well
// as a letter in tipoDaLetra() and its type names in tipoDaColuna().
QString nomeTipoColuna(TipoColuna tipo) {
    switch (tipo) {
    case TipoColuna::Numero:
        return QStringLiteral("número");
    case TipoColuna::Texto:
        return QStringLiteral("texto");
    case TipoColuna::DataHora:
        return QStringLiteral("data/hora");
    case TipoColuna::Bytes:
        return QStringLiteral("bytes");
    }
    // Only for a value outside the four kinds; the caller gets an empty text, not an error.
    return QString();
}
