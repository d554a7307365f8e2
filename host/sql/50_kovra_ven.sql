-- Sales module: entities and their phones, products, orders and items,
-- load manifests, the company's routing parameters and the marks of what
-- was sent to the route planner.

-- Entities: the person or company behind a client, carrier or driver.
CREATE SEQUENCE kovra_ven.sq_entidade AS integer;
CREATE TABLE kovra_ven.entidade (
    id_entidade    integer      NOT NULL,
    nome           varchar(100) NOT NULL,
    cpf_cnpj       varchar(18),
    tipo_entidade  varchar(1)   NOT NULL,
    CONSTRAINT pk_entidade PRIMARY KEY (id_entidade)
);

-- Carriers.  A carrier is an entity: a vehicle whose owner has the carrier's
-- CPF/CNPJ (KOVRA_FRO.PROPRIETARIO.CNPJ_CPF = ENTIDADE.CPF_CNPJ) travels for it.
-- CGC holds the formatted CNPJ (or the CPF of an independent carrier).  A
-- manifest names its carrier by SEQUENCIAL_TRANSPORTADORA.
CREATE SEQUENCE kovra_ven.sq_transportadora AS integer;
CREATE TABLE kovra_ven.transportadora (
    sequencial_transportadora  integer      NOT NULL,
    id_entidade                integer,
    razao_social               varchar(100),
    nome_fantasia              varchar(60),
    cgc                        varchar(18),
    situacao                   varchar(1)   NOT NULL DEFAULT 'A',
    CONSTRAINT pk_transportadora PRIMARY KEY (sequencial_transportadora),
    CONSTRAINT ck_transportadora_situacao CHECK (situacao IN ('A', 'I')),
    CONSTRAINT fk_transportadora_entidade FOREIGN KEY (id_entidade)
        REFERENCES kovra_ven.entidade (id_entidade)
);

-- Phones of an entity.  TIPO_TELEFONE: 'C' commercial, 'M' mobile, 'F' fax.
-- The main phone (PRINCIPAL = 1) is the one shown for the entity.
CREATE SEQUENCE kovra_ven.sq_entidade_telefone AS integer;
CREATE TABLE kovra_ven.entidade_telefone (
    id_entidade_telefone  integer     NOT NULL,
    id_entidade           integer     NOT NULL,
    tipo_telefone         varchar(1)  NOT NULL,
    ddd                   varchar(3),
    numero                varchar(20) NOT NULL,
    principal             numeric(1)  NOT NULL DEFAULT 0,
    CONSTRAINT pk_entidade_telefone PRIMARY KEY (id_entidade_telefone),
    CONSTRAINT fk_entidade_telefone_entidade FOREIGN KEY (id_entidade)
        REFERENCES kovra_ven.entidade (id_entidade)
);
CREATE INDEX ix_entidade_telefone_entidade ON kovra_ven.entidade_telefone (id_entidade);

CREATE TABLE kovra_ven.setor_entrega (
    id_setor_entrega  integer     NOT NULL,
    descricao         varchar(60) NOT NULL,
    CONSTRAINT pk_setor_entrega PRIMARY KEY (id_setor_entrega)
);

ALTER TABLE kovra_fin.cliente
    ADD CONSTRAINT fk_cliente_entidade FOREIGN KEY (id_entidade)
        REFERENCES kovra_ven.entidade (id_entidade),
    ADD CONSTRAINT fk_cliente_setor_entrega FOREIGN KEY (id_setor_entrega)
        REFERENCES kovra_ven.setor_entrega (id_setor_entrega);

-- Order categories; CONSULTA_SIT_CLIENTE_SEFAZ = 1 makes the export check
-- the client's tax registration before the order is sent.
CREATE TABLE kovra_ven.categoria_pedido (
    codigo_categoria_pedido     integer     NOT NULL,
    descricao                   varchar(60) NOT NULL,
    consulta_sit_cliente_sefaz  numeric(1),
    CONSTRAINT pk_categoria_pedido PRIMARY KEY (codigo_categoria_pedido)
);

-- Products sold.  SEQUENCIAL_PRODUTO is the key; CODIGO_PRODUTO the code the
-- users and the route planners know.  SITUACAO 0 = active.  Weights per
-- sales unit in kilograms; QUANTIDADE_CAIXA = units per box.
-- CODIGO_UNIDADE_PESO, when set, overrides CODIGO_UNIDADE_MEDIDA for weight.
-- TIPO_CLASSIFICACAO 'CCO' marks products whose weight is reported apart.
CREATE SEQUENCE kovra_ven.sq_produto AS integer;
CREATE TABLE kovra_ven.produto (
    sequencial_produto     integer       NOT NULL,
    codigo_produto         integer       NOT NULL,
    descricao              varchar(100)  NOT NULL,
    codigo_material        integer       NOT NULL,
    sequencial_linha       integer,
    codigo_unidade_medida  varchar(3)    NOT NULL,
    codigo_unidade_peso    varchar(3),
    unidade_medida_indea   varchar(6),
    quantidade_caixa       numeric(10,2),
    peso_liquido           numeric(12,4),
    peso_bruto             numeric(12,4),
    preco_venda            numeric(15,4),
    tipo_classificacao     varchar(3),
    situacao               numeric(1)    NOT NULL DEFAULT 0,
    id_integracao_ravex    integer,
    CONSTRAINT pk_produto PRIMARY KEY (sequencial_produto),
    CONSTRAINT uk_produto_codigo UNIQUE (codigo_produto),
    CONSTRAINT fk_produto_material FOREIGN KEY (codigo_material)
        REFERENCES kovra_mat.material (codigo_material)
);

-- Per-company sales parameters: routing (tab "Roteirização") and trip
-- monitoring (tab "Sistema Monitoramento").
--   LAYOUT_EXPORTACAO_DADOS  route planner: 1 generic, 2 Visilog, 3 PathFind,
--                            4 Ravex, 5 Roadnet
--   ROTEIRIZAR_PEDIDOS       order status (PEDIDO.SITUACAO) eligible for routing
--   ROTEIRIZAR_PEDIDOS_FILTRO order date the period filters: 'F' billing,
--                            'E' issue, 'T' delivery
--   LAYOUT_INTEGRACAO        monitoring service: 'P' PathFind, 'T' Trafegus,
--                            'X' Ravex, 'A' Apisul
CREATE TABLE kovra_ven.parametros (
    codigo_empresa                 integer      NOT NULL,
    layout_exportacao_dados        integer,
    caminho_gravacao_arquivo_exp   varchar(255),
    roteirizar_pedidos             varchar(1),
    roteirizar_pedidos_filtro      varchar(1),
    id_tipo_despesa_pedagio        integer,
    utiliza_monitoramento_viagem   numeric(1)   NOT NULL DEFAULT 0,
    layout_integracao              varchar(1),
    frete_padrao                   varchar(2),
    roteirizacao_crossdocking      numeric(1)   NOT NULL DEFAULT 0,
    atualizar_coordenadas_cliente  numeric(1)   NOT NULL DEFAULT 0,
    usuario_ws_visilog             varchar(100),
    senha_ws_visilog               varchar(100),
    id_api_carga_pathfind          integer,
    id_api_carga_trafegus          integer,
    codigo_pgr_padrao              integer,
    id_api_ravex                   integer,
    id_empresa_ravex               integer,
    id_embarcador_ravex            integer,
    id_api_apisul                  integer,
    CONSTRAINT pk_parametros PRIMARY KEY (codigo_empresa),
    CONSTRAINT fk_parametros_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES kovra_fis.empresa (codigo_empresa)
);

-- Load manifests: one per trip of a vehicle.  Flags are 0/1.
CREATE SEQUENCE kovra_ven.sq_romaneio AS integer;
CREATE TABLE kovra_ven.romaneio (
    sequencial_romaneio           integer       NOT NULL,
    codigo_empresa                integer       NOT NULL,
    data                          timestamp(0) without time zone,
    data_saida                    timestamp(0) without time zone,
    exportacao                    numeric(1)    NOT NULL DEFAULT 0,
    tipo_transporte               varchar(2),
    expedido                      numeric(1)    NOT NULL DEFAULT 0,
    liberado                      numeric(1)    NOT NULL DEFAULT 0,
    valor_frete                   numeric(15,2),
    local_expedicao               varchar(1),
    possui_romaneio_transbordo    numeric(1)    NOT NULL DEFAULT 0,
    -- 1 on the manifest that carries the load of a transhipment onwards
    transbordo_carga              numeric(1),
    -- 'C' cancelled
    situacao                      varchar(1),
    codigo_modalidade_frete       varchar(2),
    frete                         varchar(1),
    km_inicial                    numeric(12,2),
    km_final                      numeric(12,2),
    km_total_viagem_roteirizacao  numeric(12,2),
    vale                          numeric(1)    NOT NULL DEFAULT 0,
    sobra                         numeric(1)    NOT NULL DEFAULT 0,
    em_expedicao                  numeric(1)    NOT NULL DEFAULT 0,
    impresso_faturamento          numeric(1)    NOT NULL DEFAULT 0,
    impresso_estoque              numeric(1)    NOT NULL DEFAULT 0,
    nao_possui_bo                 numeric(1)    NOT NULL DEFAULT 0,
    nao_possui_cheque             numeric(1)    NOT NULL DEFAULT 0,
    pagar_descarga                numeric(1)    NOT NULL DEFAULT 0,
    pagar_entrega                 numeric(1)    NOT NULL DEFAULT 0,
    despesa_adicional_frete       numeric(1)    NOT NULL DEFAULT 0,
    expedicao_palm                numeric(1)    NOT NULL DEFAULT 0,
    usuario_visto                 varchar(63),
    codigo_veiculo                integer,
    placa_veiculo                 varchar(10),
    sequencial_transportadora     integer,
    valor_pedagio                 numeric(15,2),
    polyline_roteirizador         text,
    -- the driver (KOVRA_RH.FUNCIONARIO)
    codigo_motorista              integer,
    -- trip monitoring: state of the trip at the company's service (null = 0,
    -- not sent) and the ids the services gave the trip; ID_INTEGRACAO_APISUL
    -- is "number/year" of the risk-management request
    status_monitoramento          integer,
    id_viagem_monitoramento       integer,
    id_viagem_trafegus            integer,
    id_integracao_apisul          varchar(20),
    -- 1: a cross-docking manifest, loaded in delivery order (null = 0)
    cross_docking                 numeric(1),
    -- the Ravex route the manifest came from
    id_integracao_ravex           integer,
    CONSTRAINT pk_romaneio PRIMARY KEY (sequencial_romaneio),
    CONSTRAINT fk_romaneio_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES kovra_fis.empresa (codigo_empresa)
);

-- Sales orders.  SITUACAO: the order's status ('L' released, 'A' open,
-- 'F' billed, 'C' cancelled, 'R' refused ...).  SITUACAO_SINTEGRA 'B' =
-- client blocked at SEFAZ ('N' or null = not blocked).  FECHADO = 1 once
-- the order is closed for changes.  Dates are wall-clock values; date-only
-- ones at midnight.  HORA_INICIAL and HORA_FINAL bound the delivery window
-- in minutes after midnight.  SEQUENCIAL_ROMANEIO is not a foreign key: an
-- undone route import may leave it naming a manifest that no longer exists.
CREATE SEQUENCE kovra_ven.sq_pedido AS integer;
CREATE TABLE kovra_ven.pedido (
    sequencial_pedido          integer       NOT NULL,
    numero_pedido              integer       NOT NULL,
    codigo_empresa             integer       NOT NULL,
    codigo_cliente             integer       NOT NULL,
    codigo_cliente_remessa     integer,
    sequencial_local_entrega   integer,
    codigo_representante       integer       NOT NULL,
    codigo_categoria_pedido    integer       NOT NULL,
    data_emissao               timestamp(0) without time zone NOT NULL,
    data_entrega               timestamp(0) without time zone,
    data_faturamento           timestamp(0) without time zone,
    situacao                   varchar(1)    NOT NULL,
    situacao_sintegra          varchar(1),
    fechado                    numeric(1)    NOT NULL DEFAULT 0,
    observacao                 varchar(2000),
    hora_inicial               integer,
    hora_final                 integer,
    valor                      numeric(15,2),
    sequencial_romaneio        integer,
    usuario_inclusao_romaneio  varchar(63),
    data_inclusao_romaneio     timestamp(0) without time zone,
    ordem_carregamento         integer,
    ordem_entrega              integer,
    rota_monitoramento_id      varchar(25),
    rota_monitoramento_codigo  varchar(9),
    rota_monitoramento_poi     varchar(15),
    id_integracao_ravex        integer,
    id_entrega_monitoramento   integer,
    CONSTRAINT pk_pedido PRIMARY KEY (sequencial_pedido),
    CONSTRAINT fk_pedido_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES kovra_fis.empresa (codigo_empresa),
    CONSTRAINT fk_pedido_cliente FOREIGN KEY (codigo_cliente)
        REFERENCES kovra_fin.cliente (codigo_cliente),
    CONSTRAINT fk_pedido_cliente_remessa FOREIGN KEY (codigo_cliente_remessa)
        REFERENCES kovra_fin.cliente (codigo_cliente),
    CONSTRAINT fk_pedido_local_entrega FOREIGN KEY (sequencial_local_entrega)
        REFERENCES kovra_fin.local_entrega (sequencial_local_entrega),
    CONSTRAINT fk_pedido_representante FOREIGN KEY (codigo_representante)
        REFERENCES kovra_fin.representante (codigo_representante),
    CONSTRAINT fk_pedido_categoria FOREIGN KEY (codigo_categoria_pedido)
        REFERENCES kovra_ven.categoria_pedido (codigo_categoria_pedido)
);
CREATE INDEX ix_pedido_empresa_emissao ON kovra_ven.pedido (codigo_empresa, data_emissao);
CREATE INDEX ix_pedido_empresa_entrega ON kovra_ven.pedido (codigo_empresa, data_entrega);
CREATE INDEX ix_pedido_empresa_faturamento ON kovra_ven.pedido (codigo_empresa, data_faturamento);
CREATE INDEX ix_pedido_cliente ON kovra_ven.pedido (codigo_cliente);
CREATE INDEX ix_pedido_romaneio ON kovra_ven.pedido (sequencial_romaneio);

-- Order items.  CODIGO_PRODUTO repeats the product's code as entered.
--   TIPO_UNIDADE_MEDIDA 'U' sold by unit, 'P' sold by weight (QUANTIDADE in kg)
--   EXPEDIDO 1 once shipped; then QUANTIDADE_EXPEDIDO (units) and
--   QUANTIDADE_PESO (kg) hold what was actually shipped
--   MODO_EMBARQUE 'B' shipped by box count, 'P' by weighing, null unknown
--   PESO_MEDIO_ESTOQUE average unit weight in stock, when known
--   ROTULO label of an item already labelled for shipping
CREATE SEQUENCE kovra_ven.sq_item_pedido AS integer;
CREATE TABLE kovra_ven.item_pedido (
    sequencial_item_pedido  integer       NOT NULL,
    sequencial_pedido       integer       NOT NULL,
    codigo_empresa          integer       NOT NULL,
    sequencial_produto      integer       NOT NULL,
    codigo_produto          integer       NOT NULL,
    quantidade              numeric(15,4),
    quantidade_expedido     numeric(15,4),
    quantidade_peso         numeric(15,4),
    valor_unitario          numeric(15,4),
    peso_medio_estoque      numeric(15,4),
    tipo_unidade_medida     varchar(1),
    expedido                numeric(1)    NOT NULL DEFAULT 0,
    modo_embarque           varchar(1),
    rotulo                  varchar(20),
    id_integracao_ravex     integer,
    CONSTRAINT pk_item_pedido PRIMARY KEY (sequencial_item_pedido),
    CONSTRAINT fk_item_pedido_pedido FOREIGN KEY (sequencial_pedido)
        REFERENCES kovra_ven.pedido (sequencial_pedido),
    CONSTRAINT fk_item_pedido_produto FOREIGN KEY (sequencial_produto)
        REFERENCES kovra_ven.produto (sequencial_produto)
);
CREATE INDEX ix_item_pedido_pedido ON kovra_ven.item_pedido (sequencial_pedido);

-- Orders handed to the route planner: one row per order ever sent.
-- SITUACAO_INTEGRACAO 'E' = sent; SITUACAO_PEDIDO the order's status then.
CREATE SEQUENCE kovra_ven.sq_pedido_integracao AS integer;
CREATE TABLE kovra_ven.pedido_integracao (
    id_pedido_integracao  integer      NOT NULL,
    sequencial_pedido     integer      NOT NULL,
    situacao_pedido       varchar(1),
    situacao_integracao   varchar(1),
    nome_arquivo          varchar(100),
    CONSTRAINT pk_pedido_integracao PRIMARY KEY (id_pedido_integracao),
    CONSTRAINT uk_pedido_integracao_pedido UNIQUE (sequencial_pedido),
    CONSTRAINT fk_pedido_integracao_pedido FOREIGN KEY (sequencial_pedido)
        REFERENCES kovra_ven.pedido (sequencial_pedido)
);

-- Clients handed to the route planner: one row per client ever sent.
-- SITUACAO_INTEGRACAO 'E' = sent, 'P' = changed since, to be sent again.
CREATE SEQUENCE kovra_ven.sq_cliente_integracao AS integer;
CREATE TABLE kovra_ven.cliente_integracao (
    id_cliente_integracao  integer      NOT NULL,
    codigo_cliente         integer      NOT NULL,
    situacao_integracao    varchar(1),
    nome_arquivo           varchar(100),
    CONSTRAINT pk_cliente_integracao PRIMARY KEY (id_cliente_integracao),
    CONSTRAINT uk_cliente_integracao_cliente UNIQUE (codigo_cliente),
    CONSTRAINT fk_cliente_integracao_cliente FOREIGN KEY (codigo_cliente)
        REFERENCES kovra_fin.cliente (codigo_cliente)
);
