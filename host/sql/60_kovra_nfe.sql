-- Fiscal-document module: per-company access to the fiscal-document server,
-- through which client registrations are queried at SEFAZ.
CREATE TABLE kovra_nfe.parametros (
    codigo_empresa  integer      NOT NULL,
    edoc_host       varchar(200),
    edoc_porta      integer,
    edoc_grupo      varchar(50),
    edoc_usuario    varchar(50),
    edoc_senha      varchar(100),
    CONSTRAINT pk_parametros PRIMARY KEY (codigo_empresa),
    CONSTRAINT fk_parametros_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES kovra_fis.empresa (codigo_empresa)
);
