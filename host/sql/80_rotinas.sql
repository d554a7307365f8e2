-- The ERP's own database routines that the plug-in calls.  In the ERP they
-- are package procedures and functions; here each is a function named
-- <schema>.<package>_<routine>, called as SELECT f(...), because the
-- client library cannot prepare CALL.

-- Current company of the session (KOVRA.PKG_KOVRA.SET_EMPRESA).  Kept in a
-- session setting, not a transaction-local one, so it survives commits like
-- a package variable does.  A non-whole code is truncated, as the ERP's
-- integer parameter does.
CREATE FUNCTION kovra.pkg_kovra_set_empresa(p_empresa numeric)
RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
    PERFORM set_config('kovra.empresa', COALESCE(trunc(p_empresa)::integer::text, ''), false);
END;
$$;

-- KOVRA.PKG_KOVRA.GET_EMPRESA: the session's current company, NULL when it
-- was never set in this session.
CREATE FUNCTION kovra.pkg_kovra_get_empresa()
RETURNS integer
LANGUAGE sql
STABLE
AS $$
    SELECT NULLIF(current_setting('kovra.empresa', true), '')::integer;
$$;

-- KOVRA.SET_NLS_PARAMETERS: the session's national settings.  Output stays
-- ISO (what the client library parses); dates given as text are read day
-- first, as the ERP writes them ("03/04/2026" is 3 April): the list table
-- receives its dates that way.
CREATE FUNCTION kovra.set_nls_parameters()
RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
    PERFORM set_config('DateStyle', 'ISO, DMY', false);
END;
$$;

-- KOVRA.SO_NUMERO: only the digits of a text ("01.310-100" -> "01310100").
CREATE FUNCTION kovra.so_numero(p_texto text)
RETURNS text
LANGUAGE sql
IMMUTABLE STRICT PARALLEL SAFE
AS $$
    SELECT regexp_replace(p_texto, '[^0-9]', '', 'g');
$$;

-- KOVRA.PERMISSAO_EMPRESA: 1 when the database user may work with the
-- company, else 0.  A user listed in KOVRA.USUARIO_EMPRESA sees only the
-- companies listed for him; a user not listed there sees every company.
-- User names are compared without regard to case (the ERP keeps them in
-- upper case, PostgreSQL in lower case).
CREATE FUNCTION kovra.permissao_empresa(p_empresa numeric)
RETURNS integer
LANGUAGE sql
STABLE
AS $$
    SELECT CASE
             WHEN NOT EXISTS (SELECT 1
                                FROM kovra.usuario_empresa u
                               WHERE upper(u.usuario) = upper(current_user::text))
               OR EXISTS (SELECT 1
                            FROM kovra.usuario_empresa u
                           WHERE upper(u.usuario) = upper(current_user::text)
                             AND u.codigo_empresa = p_empresa)
             THEN 1
             ELSE 0
           END;
$$;

-- KOVRA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE: the entity's phone as shown on
-- documents, "(11) 3456-7890".  P_TIPO chooses a phone type ('C', 'M', 'F');
-- NULL gives the main phone, or failing that a commercial one before a
-- mobile and a fax last.  NULL when the entity has no phone.
CREATE FUNCTION kovra_ven.pkg_entidade_telefone_entidade(p_id_entidade numeric, p_tipo varchar)
RETURNS varchar
LANGUAGE sql
STABLE
AS $$
    SELECT CASE
             WHEN t.ddd IS NULL OR t.ddd = '' THEN t.numero
             ELSE '(' || t.ddd || ') ' || t.numero
           END::varchar
      FROM kovra_ven.entidade_telefone t
     WHERE t.id_entidade = p_id_entidade
       AND (p_tipo IS NULL OR t.tipo_telefone = p_tipo)
     ORDER BY t.principal DESC,
              CASE t.tipo_telefone WHEN 'C' THEN 0 WHEN 'M' THEN 1 ELSE 2 END,
              t.id_entidade_telefone
     LIMIT 1;
$$;

-- KOVRA.PKG_ERRO.MENSAGEM_ERRO: the text a user is shown for a database
-- error.  A few messages of the database (in English or Portuguese) become
-- the ERP's own words; any other text comes back unchanged.
CREATE FUNCTION kovra.pkg_erro_mensagem_erro(p_mensagem text)
RETURNS text
LANGUAGE sql
IMMUTABLE
AS $$
    SELECT CASE
             WHEN p_mensagem ~* '(duplicate key value|duplicar valor da chave)'
               THEN 'Registro já cadastrado.'
             WHEN p_mensagem ~* '(violates foreign key constraint|viola restrição de chave estrangeira)'
               THEN 'Registro relacionado a outros cadastros: a operação não pode ser concluída.'
             WHEN p_mensagem ~* '(null value in column|valor nulo na coluna)'
               THEN 'Campo obrigatório não informado.'
             WHEN p_mensagem ~* '(permission denied|permissão negada)'
               THEN 'Usuário sem permissão para esta operação.'
             WHEN p_mensagem ~* '(division by zero|divisão por zero)'
               THEN 'Divisão por zero.'
             ELSE p_mensagem
           END;
$$;

-- KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA: records what
-- the session's failed posting found wrong as accounting inconsistencies.
CREATE FUNCTION kovra_fis.pkg_inconsistencia_contabil_grava_inconsistencia()
RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
    INSERT INTO kovra_fis.inconsistencia_contabilizacao
           (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT p.codigo_empresa, p.data, p.chave, p.especie, p.documento, p.descricao_erro
      FROM kovra_fis.contabilizacao_pendencia p
     WHERE p.sessao = pg_backend_pid()
     ORDER BY p.id_inconsistencia;
    DELETE FROM kovra_fis.contabilizacao_pendencia WHERE sessao = pg_backend_pid();
END;
$$;

-- KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA: forgets what the
-- session's postings left pending.
CREATE FUNCTION kovra_fis.pkg_inconsistencia_contabil_zera_inconsistencia()
RETURNS void
LANGUAGE sql
AS $$
    DELETE FROM kovra_fis.contabilizacao_pendencia WHERE sessao = pg_backend_pid();
$$;
