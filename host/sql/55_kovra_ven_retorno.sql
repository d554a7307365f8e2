-- Route imports: the runs that bring a planner's routes back as load
-- manifests, the orders each run linked, the inconsistencies found, and the
-- loading records that tell whether a manifest may still be undone.

-- The run that created a manifest, so that undoing the run finds exactly its
-- manifests, also one to which no order was linked.
ALTER TABLE kovra_ven.romaneio ADD COLUMN id_retorno_roteirizador integer;
CREATE INDEX ix_romaneio_retorno ON kovra_ven.romaneio (id_retorno_roteirizador);

-- One row per import run.  SITUACAO 'P' pending, 'F' finished (imports write
-- 'F').  NOME_ARQUIVO is the imported file's name without folder ("WSVisilog.txt"
-- for the Visilog service, "Retorno Integração RAVEX" for Ravex).  ARQUIVO holds
-- the file's bytes for file imports stored without inconsistencies.
-- INCONSISTENCIAS is written by kovra_ven.pkg_romaneio_desfazer_roteirizados
-- when it refuses to undo the run.
CREATE SEQUENCE kovra_ven.sq_retorno_roteirizador AS integer;
CREATE TABLE kovra_ven.retorno_roteirizador (
    id_retorno_roteirizador  integer       NOT NULL,
    codigo_empresa           integer       NOT NULL,
    data_importacao          timestamp(0) without time zone NOT NULL,
    nome_arquivo             varchar(255),
    arquivo                  bytea,
    situacao                 varchar(1)    NOT NULL DEFAULT 'P',
    inconsistencias          text,
    CONSTRAINT pk_retorno_roteirizador PRIMARY KEY (id_retorno_roteirizador),
    CONSTRAINT ck_retorno_roteirizador_situacao CHECK (situacao IN ('P', 'F')),
    CONSTRAINT fk_retorno_roteirizador_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES kovra_fis.empresa (codigo_empresa)
);
CREATE INDEX ix_retorno_roteirizador_empresa_data ON kovra_ven.retorno_roteirizador (codigo_empresa, data_importacao);

-- One row per order a run linked to a manifest.  PLACA and ORDEM_CARREGAMENTO
-- as the planner gave them; CODIGO_ROTA_VISILOG only for Visilog runs.
CREATE SEQUENCE kovra_ven.sq_retorno_roteirizador_pedido AS integer;
CREATE TABLE kovra_ven.retorno_roteirizador_pedido (
    id_retorno_roteirizador_pedido  integer       NOT NULL,
    id_retorno_roteirizador         integer       NOT NULL,
    codigo_empresa                  integer       NOT NULL,
    placa                           varchar(20),
    ordem_carregamento              numeric(12,4),
    sequencial_pedido               integer       NOT NULL,
    codigo_rota_visilog             varchar(30),
    CONSTRAINT pk_retorno_roteirizador_pedido PRIMARY KEY (id_retorno_roteirizador_pedido),
    CONSTRAINT fk_retorno_roteirizador_pedido_retorno FOREIGN KEY (id_retorno_roteirizador)
        REFERENCES kovra_ven.retorno_roteirizador (id_retorno_roteirizador),
    CONSTRAINT fk_retorno_roteirizador_pedido_pedido FOREIGN KEY (sequencial_pedido)
        REFERENCES kovra_ven.pedido (sequencial_pedido)
);
CREATE INDEX ix_retorno_roteirizador_pedido_retorno ON kovra_ven.retorno_roteirizador_pedido (id_retorno_roteirizador);
CREATE INDEX ix_retorno_roteirizador_pedido_pedido ON kovra_ven.retorno_roteirizador_pedido (sequencial_pedido);

-- Inconsistencies of route imports that keep them (Visilog); an order carries
-- only its latest one.  SEQUENCIAL_PEDIDO 0 marks a route-level record.  The
-- sequence keeps the ERP's shortened name.
CREATE SEQUENCE kovra_ven.sq_retorno_roteirizador_incon AS integer;
CREATE TABLE kovra_ven.retorno_roteirizador_inconsis (
    id_inconsistencia         integer        NOT NULL,
    sequencial_romaneio       integer,
    sequencial_pedido         numeric(15),
    descricao_inconsistencia  varchar(4000),
    codigo_empresa            integer,
    data_importacao           timestamp(0) without time zone,
    placa                     varchar(20),
    CONSTRAINT pk_retorno_roteirizador_inconsis PRIMARY KEY (id_inconsistencia)
);
CREATE INDEX ix_retorno_roteirizador_inconsis_pedido ON kovra_ven.retorno_roteirizador_inconsis (sequencial_pedido);

-- Lots picked for an order item while its manifest is loaded: a manifest with
-- any row here for an item of its orders has started loading.
CREATE SEQUENCE kovra_ven.sq_item_pedido_lote AS integer;
CREATE TABLE kovra_ven.item_pedido_lote (
    sequencial_item_pedido_lote  integer       NOT NULL,
    sequencial_item_pedido       integer       NOT NULL,
    lote                         varchar(30),
    quantidade                   numeric(15,4),
    peso                         numeric(15,4),
    data_inclusao                timestamp(0) without time zone,
    CONSTRAINT pk_item_pedido_lote PRIMARY KEY (sequencial_item_pedido_lote),
    CONSTRAINT fk_item_pedido_lote_item FOREIGN KEY (sequencial_item_pedido)
        REFERENCES kovra_ven.item_pedido (sequencial_item_pedido)
);
CREATE INDEX ix_item_pedido_lote_item ON kovra_ven.item_pedido_lote (sequencial_item_pedido);
