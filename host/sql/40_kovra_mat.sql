-- Materials module: states and the product classification
-- (family > group > material).

CREATE TABLE kovra_mat.estado (
    uf           varchar(2)  NOT NULL,
    nome         varchar(40) NOT NULL,
    codigo_ibge  integer,
    CONSTRAINT pk_estado PRIMARY KEY (uf)
);

CREATE TABLE kovra_mat.familia (
    codigo_familia  integer     NOT NULL,
    descricao       varchar(60) NOT NULL,
    ativo           numeric(1)  NOT NULL DEFAULT 1,
    CONSTRAINT pk_familia PRIMARY KEY (codigo_familia)
);

-- A group is numbered within its family.
CREATE TABLE kovra_mat.grupo (
    codigo_familia  integer     NOT NULL,
    codigo_grupo    integer     NOT NULL,
    descricao       varchar(60) NOT NULL,
    ativo           numeric(1)  NOT NULL DEFAULT 1,
    CONSTRAINT pk_grupo PRIMARY KEY (codigo_familia, codigo_grupo),
    CONSTRAINT fk_grupo_familia FOREIGN KEY (codigo_familia)
        REFERENCES kovra_mat.familia (codigo_familia)
);

CREATE SEQUENCE kovra_mat.sq_material AS integer;
CREATE TABLE kovra_mat.material (
    codigo_material  integer      NOT NULL,
    descricao        varchar(100) NOT NULL,
    codigo_familia   integer      NOT NULL,
    codigo_grupo     integer      NOT NULL,
    CONSTRAINT pk_material PRIMARY KEY (codigo_material),
    CONSTRAINT fk_material_grupo FOREIGN KEY (codigo_familia, codigo_grupo)
        REFERENCES kovra_mat.grupo (codigo_familia, codigo_grupo)
);
CREATE INDEX ix_material_grupo ON kovra_mat.material (codigo_familia, codigo_grupo);
