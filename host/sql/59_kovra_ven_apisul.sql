-- What the risk-management requests (Apisul SMP) of the manifests read
-- besides the carriers (50_kovra_ven.sql) and the billing view
-- (59_kovra_ven_transporte.sql): the manifest's remarks.

-- Remarks of the manifest, sent with its risk-management request.
ALTER TABLE kovra_ven.romaneio ADD COLUMN IF NOT EXISTS observacoes varchar(2000);
