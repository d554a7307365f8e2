-- Installation, session and list tables of the ERP core.

-- Installation settings: a single row (ID_CONFIGURACAO = 1); readers take
-- "the first row", so a second row is refused rather than left ambiguous.
CREATE TABLE kovra.config_kovra (
    id_configuracao              integer      NOT NULL,
    nome_instalacao              varchar(100) NOT NULL,
    versao_sistema               varchar(20)  NOT NULL,
    codigo_empresa_padrao        integer,
    caminho_arquivos_temporarios varchar(255),
    fuso_horario                 varchar(40)  NOT NULL DEFAULT 'America/Sao_Paulo',
    data_atualizacao             timestamp(0) without time zone,
    CONSTRAINT pk_config_kovra PRIMARY KEY (id_configuracao),
    CONSTRAINT ck_config_kovra_unica CHECK (id_configuracao = 1)
);

-- List table: screens pass sets of keys (ticked orders, vehicles, product
-- families and groups, manifests of an import) into SQL as the rows of one
-- CHAVE.  A list may hold the same value twice and rows carry no identity of
-- their own, so no natural key exists; the surrogate ID only gives the rows a
-- primary key.  In the ERP the list is private to the session: here each row
-- carries the backend of the session that wrote it, and the list is read and
-- cleared with SESSAO = pg_backend_pid(), so two operators exporting at the
-- same moment never see each other's ticked orders.  A list is always cleared
-- before it is filled, so rows a finished session left behind are never read.
CREATE TABLE kovra.clausula_in (
    id        serial        NOT NULL,
    sessao    integer       NOT NULL DEFAULT pg_backend_pid(),
    chave     integer       NOT NULL,
    numero    numeric,
    data      timestamp(0) without time zone,
    caracter  varchar(4000),
    CONSTRAINT pk_clausula_in PRIMARY KEY (id)
);
CREATE INDEX ix_clausula_in_chave ON kovra.clausula_in (sessao, chave);

-- Connection parameters the host leaves for the plug-in (rows named
-- "*BDE*<NAME>", ordered by N_VALUE); the plug-in reads and deletes them.
-- A host may write a name again before the previous rows were consumed, so
-- the name is not a key: ID is a surrogate.
CREATE TABLE kovra.kovra_session (
    id       serial        NOT NULL,
    name     varchar(100)  NOT NULL,
    c_value  varchar(4000),
    n_value  numeric,
    CONSTRAINT pk_kovra_session PRIMARY KEY (id)
);
CREATE INDEX ix_kovra_session_name ON kovra.kovra_session (name);

-- Companies a database user may work with.  A user without any row here is
-- not restricted and sees every company (see kovra.permissao_empresa).
CREATE TABLE kovra.usuario_empresa (
    usuario         varchar(63) NOT NULL,
    codigo_empresa  integer     NOT NULL,
    CONSTRAINT pk_usuario_empresa PRIMARY KEY (usuario, codigo_empresa)
);
