-- Fleet module: vehicles with their model, owner and denomination.

CREATE TABLE kovra_fro.modelo (
    codigo_modelo  integer     NOT NULL,
    descricao      varchar(60) NOT NULL,
    marca          varchar(40),
    CONSTRAINT pk_modelo PRIMARY KEY (codigo_modelo)
);

-- Owner of a vehicle: the company itself or an outside carrier.
CREATE TABLE kovra_fro.proprietario (
    codigo_proprietario  integer      NOT NULL,
    descricao            varchar(100) NOT NULL,
    cnpj_cpf             varchar(18),
    id_integracao_ravex  integer,
    CONSTRAINT pk_proprietario PRIMARY KEY (codigo_proprietario)
);

-- What the vehicle is ("Caminhão baú refrigerado", "Van frigorífica" ...).
CREATE TABLE kovra_fro.denominacao (
    codigo_denominacao  integer     NOT NULL,
    descricao           varchar(60) NOT NULL,
    CONSTRAINT pk_denominacao PRIMARY KEY (codigo_denominacao)
);

-- Vehicle types of the fleet ("Toco", "Truck", "VUC" ...), each registered
-- once with Ravex.
CREATE TABLE kovra_fro.tipo_frota (
    codigo_tipo_frota    integer     NOT NULL,
    descricao            varchar(60) NOT NULL,
    id_integracao_ravex  integer,
    CONSTRAINT pk_tipo_frota PRIMARY KEY (codigo_tipo_frota)
);

-- Vehicles.  NUMERO_PLACA is stored as typed: "ABC1D23" (Mercosul),
-- "ABC-1234" or "ABC 1234"; readers compare plates without blanks and
-- hyphens.  Load capacity in kilograms and cubic metres.
CREATE SEQUENCE kovra_fro.sq_equipamento AS integer;
CREATE TABLE kovra_fro.equipamento (
    codigo_equipamento   integer       NOT NULL,
    numero_placa         varchar(10),
    uf_placa             varchar(2),
    codigo_modelo        integer,
    codigo_proprietario  integer,
    codigo_denominacao   integer,
    id_bem               integer,
    ativo_inativo        varchar(1)    NOT NULL DEFAULT 'A',
    capacidade_carga     numeric(12,2),
    capacidade_m3        numeric(10,2),
    tara_kg              numeric(12,2),
    ano_fabricacao       integer,
    id_integracao_ravex  integer,
    codigo_tipo_frota    integer,
    -- the vehicle's rodado as its freight documents give it: '00' carreta,
    -- '01' truck, '02' toco, '03' cavalo, '04' and '05' utility vehicles;
    -- the risk-management services ask for the vehicle kind it gives
    tipo_rodado          varchar(20),
    id_integracao_trafegus integer,
    CONSTRAINT pk_equipamento PRIMARY KEY (codigo_equipamento),
    CONSTRAINT ck_equipamento_ativo CHECK (ativo_inativo IN ('A', 'I')),
    CONSTRAINT fk_equipamento_modelo FOREIGN KEY (codigo_modelo)
        REFERENCES kovra_fro.modelo (codigo_modelo),
    CONSTRAINT fk_equipamento_proprietario FOREIGN KEY (codigo_proprietario)
        REFERENCES kovra_fro.proprietario (codigo_proprietario),
    CONSTRAINT fk_equipamento_denominacao FOREIGN KEY (codigo_denominacao)
        REFERENCES kovra_fro.denominacao (codigo_denominacao),
    CONSTRAINT fk_equipamento_bem FOREIGN KEY (id_bem)
        REFERENCES kovra_fis.bem (id_bem),
    CONSTRAINT fk_equipamento_tipo_frota FOREIGN KEY (codigo_tipo_frota)
        REFERENCES kovra_fro.tipo_frota (codigo_tipo_frota)
);
