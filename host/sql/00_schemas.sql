-- Schemas of the ERP database, one per module of the ERP:
--   kovra      installation, session and shared routines
--   kovra_fis  fiscal: companies
--   kovra_fin  financial: clients, delivery places, representatives, regions
--   kovra_mat  materials: states, product families, groups and materials
--   kovra_fro  fleet: vehicles, models, owners
--   kovra_ven  sales: orders, items, products, routing parameters, manifests
--   kovra_nfe  fiscal documents: fiscal-document server parameters
--   kovra_rh   human resources: employees (drivers)
-- Only database-local objects are created here and in the files that follow,
-- so the same files can build several databases of one cluster.
CREATE SCHEMA kovra;
CREATE SCHEMA kovra_fis;
CREATE SCHEMA kovra_fin;
CREATE SCHEMA kovra_mat;
CREATE SCHEMA kovra_fro;
CREATE SCHEMA kovra_ven;
CREATE SCHEMA kovra_nfe;
CREATE SCHEMA kovra_rh;
