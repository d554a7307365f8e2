-- Demonstration data for an empty ERP database:
--     SELECT kovra_demo.gera_dados(20000, '/tmp/roteirizacao');
-- fills companies, parameters, clients, products, vehicles and p_pedidos
-- sales orders of the last 30 days in every state the integration screen
-- distinguishes (pending, blocked at SEFAZ, sent, cancelled, refused ...).
-- Every value is drawn from a hash of the row's key and a fixed salt, so
-- two runs on the same day give the same data whatever plan the database
-- picks; only the dates move with CURRENT_DATE.
SET client_encoding = 'UTF8';

CREATE SCHEMA kovra_demo;

-- Pseudo-random number in [0, 1) for a key and a salt (one salt per drawn
-- attribute, so attributes of one row are independent).
CREATE FUNCTION kovra_demo.aleatorio(p_chave bigint, p_sal integer)
RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
    SELECT (hashint8extended(p_chave, 7919 + p_sal) & 9007199254740991)::double precision
           / 9007199254740992.0::double precision;
$$;

-- Whole number from 0 to p_n - 1.
CREATE FUNCTION kovra_demo.sorteio(p_chave bigint, p_sal integer, p_n integer)
RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
    SELECT floor(kovra_demo.aleatorio(p_chave, p_sal) * p_n)::integer;
$$;

-- A text of p_qtd (at most 15) random digits.
CREATE FUNCTION kovra_demo.digitos(p_chave bigint, p_sal integer, p_qtd integer)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
    SELECT lpad(floor(kovra_demo.aleatorio(p_chave, p_sal) * 10::double precision ^ p_qtd)::bigint::text,
                p_qtd, '0');
$$;

-- Modulo-11 check digit of a digit text: weights 2, 3, ... from the right,
-- starting again at 2 after p_peso_maximo (9 for CNPJ; CPF never wraps).
CREATE FUNCTION kovra_demo.digito_modulo11(p_numero text, p_peso_maximo integer)
RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
AS $$
DECLARE
    v_soma integer := 0;
    v_peso integer := 2;
BEGIN
    FOR i IN REVERSE length(p_numero)..1 LOOP
        v_soma := v_soma + (ascii(substr(p_numero, i, 1)) - 48) * v_peso;
        v_peso := CASE WHEN v_peso = p_peso_maximo THEN 2 ELSE v_peso + 1 END;
    END LOOP;
    RETURN CASE WHEN v_soma % 11 < 2 THEN '0' ELSE (11 - v_soma % 11)::text END;
END;
$$;

-- CNPJ "12.345.678/0001-95" from its 8-digit root and 4-digit branch.
CREATE FUNCTION kovra_demo.cnpj(p_raiz text, p_filial text)
RETURNS varchar
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
AS $$
DECLARE
    v_numero text := p_raiz || p_filial;
BEGIN
    v_numero := v_numero || kovra_demo.digito_modulo11(v_numero, 9);
    v_numero := v_numero || kovra_demo.digito_modulo11(v_numero, 9);
    RETURN substr(v_numero, 1, 2) || '.' || substr(v_numero, 3, 3) || '.' || substr(v_numero, 6, 3) || '/'
           || substr(v_numero, 9, 4) || '-' || substr(v_numero, 13, 2);
END;
$$;

-- CPF "123.456.789-09" from its 9-digit base.
CREATE FUNCTION kovra_demo.cpf(p_base text)
RETURNS varchar
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
AS $$
DECLARE
    v_numero text := p_base;
BEGIN
    v_numero := v_numero || kovra_demo.digito_modulo11(v_numero, 11);
    v_numero := v_numero || kovra_demo.digito_modulo11(v_numero, 11);
    RETURN substr(v_numero, 1, 3) || '.' || substr(v_numero, 4, 3) || '.' || substr(v_numero, 7, 3) || '-'
           || substr(v_numero, 10, 2);
END;
$$;

-- Lower-case word without accents or signs, for e-mail addresses.
CREATE FUNCTION kovra_demo.palavra(p_texto text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
    SELECT lower(regexp_replace(translate(p_texto, 'áàãâéêíóôõúüçÁÀÃÂÉÊÍÓÔÕÚÜÇ',
                                                   'aaaaeeiooooiucAAAAEEIOOOOUUC'),
                                '[^A-Za-z0-9]', '', 'g'));
$$;

CREATE FUNCTION kovra_demo.gera_dados(p_pedidos integer, p_pasta_exportacao text)
RETURNS void
LANGUAGE plpgsql
AS $$
DECLARE
    v_clientes  integer := greatest(20, p_pedidos / 4);
    v_hoje      timestamp(0) without time zone := CURRENT_DATE::timestamp(0) without time zone;
    v_pasta     text := rtrim(COALESCE(p_pasta_exportacao, ''), '/');

    -- Kinds of business: the company-name prefix, the short form used in the
    -- trade name and the client type (KOVRA_FIN.TIPO_CLIENTE) it implies.
    v_prefixo text[] := ARRAY['Supermercado', 'Mercado', 'Minimercado', 'Padaria e Confeitaria',
        'Panificadora', 'Restaurante', 'Churrascaria', 'Pizzaria', 'Cantina', 'Lanchonete',
        'Açougue e Mercearia', 'Casa de Carnes', 'Mercearia', 'Empório', 'Hotel', 'Hospital',
        'Colégio', 'Comércio de Alimentos', 'Distribuidora de Alimentos',
        'Distribuição e Comércio de Frios'];
    v_prefixo_curto text[] := ARRAY['Super', 'Mercado', 'Minimercado', 'Padaria',
        'Panificadora', 'Restaurante', 'Churrascaria', 'Pizzaria', 'Cantina', 'Lanchonete',
        'Açougue', 'Casa de Carnes', 'Mercearia', 'Empório', 'Hotel', 'Hospital',
        'Colégio', 'Comercial', 'Distribuidora', 'Frios'];
    v_prefixo_tipo integer[] := ARRAY[1, 1, 1, 2, 2, 3, 3, 3, 3, 4, 5, 5, 6, 6, 7, 8, 9, 10, 10, 10];
    -- Registration type (channel) by client type; supermarkets may be a chain.
    v_tipo_cadastro integer[] := ARRAY[1, 1, 3, 3, 1, 1, 3, 4, 4, 2];
    v_nucleo text[] := ARRAY['São João', 'Santa Luzia', 'Bom Preço', 'Irmãos Silva', 'José & Filhos',
        'Nossa Senhora Aparecida', 'Pão Dourado', 'Boa Vista', 'Três Irmãos', 'Ponto Certo',
        'Estrela do Sul', 'Santo Antônio', 'Pereira & Cia', 'Dois Irmãos', 'Bela Vista',
        'Sabor da Terra', 'Novo Horizonte', 'Vila Rica', 'Primavera', 'Bom Jesus',
        'Oliveira & Souza', 'Central', 'Real', 'Popular', 'Família Costa', 'Gaúcho', 'Paulista',
        'Mineiro', 'da Praça', 'União', 'Progresso', 'Avenida', 'São Jorge', 'Santa Rita',
        'Italiano', 'Sakura', 'Alvorada', 'Ipê Amarelo', 'Conceição', 'Martins & Almeida',
        'Coração de Jesus', 'Cristo Rei', 'Flor de Maio', 'Água Branca', 'Fartura'];
    v_sufixo text[] := ARRAY[' Ltda', ' Ltda', ' Ltda', ' Ltda - ME', ' Ltda - EPP', ' EIRELI', ' S.A.', ' ME'];
    v_nome text[] := ARRAY['José', 'Maria', 'João', 'Ana', 'Antônio', 'Francisca', 'Carlos',
        'Adriana', 'Paulo', 'Juliana', 'Luiz', 'Márcia', 'Marcos', 'Fernanda', 'Sebastião',
        'Patrícia', 'Raimundo', 'Aline', 'Jorge', 'Sandra', 'Cláudio', 'Luciana', 'Rogério', 'Célia'];
    v_sobrenome text[] := ARRAY['Silva', 'Santos', 'Oliveira', 'Souza', 'Rodrigues', 'Ferreira',
        'Alves', 'Pereira', 'Lima', 'Gomes', 'Costa', 'Ribeiro', 'Martins', 'Carvalho', 'Araújo',
        'Melo', 'Barbosa', 'Rocha', 'Dias', 'Nascimento', 'Moreira', 'Conceição', 'Cardoso', 'Teixeira'];
    -- Streets of every length; a few run close to the 50 characters of the
    -- planners' address field.
    v_rua text[] := ARRAY['Rua das Flores', 'Rua XV de Novembro', 'Avenida Brasil',
        'Rua Sete de Setembro', 'Avenida Paulista', 'Rua Dom Pedro II', 'Rua São João',
        'Avenida Getúlio Vargas', 'Rua Marechal Deodoro da Fonseca', 'Rua Tiradentes',
        'Avenida Presidente Vargas', 'Rua Barão do Rio Branco', 'Rua Visconde de Mauá',
        'Rua Coronel Joaquim Antônio de Oliveira Filho',
        'Avenida Governador Adhemar Pereira de Barros Neto',
        'Rua Desembargador Aristides Rodrigues Figueiredo',
        'Estrada Municipal Vereador José Benedito de Souza',
        'Avenida Marechal Cândido Mariano da Silva Rondon',
        'Rua Padre Anchieta', 'Travessa da Conceição', 'Rua Ipiranga', 'Rua 1',
        'Alameda Santos', 'Rua Voluntários da Pátria', 'Avenida Independência',
        'Rua Frei Caneca', 'Rua Senador Feijó', 'Rua Benjamin Constant'];
    v_bairro text[] := ARRAY['Centro', 'Vila Mariana', 'Jardim América', 'Santa Cecília',
        'Vila Nova', 'Jardim Paulista', 'Bela Vista', 'Boa Vista', 'São José', 'Distrito Industrial',
        'Jardim das Flores', 'Parque São Jorge', 'Vila São João', 'Cidade Nova', 'Alto da Glória',
        'Jardim Europa', 'Vila Industrial', 'Santo Antônio', 'Nossa Senhora das Graças',
        'Jardim Botânico', 'Vila Esperança', 'Conjunto Habitacional Presidente Castelo Branco'];
    v_complemento text[] := ARRAY['Loja 1', 'Sala 12', 'Galpão 3', 'Box 45 - CEASA', 'Fundos',
        'Bloco B', 'Térreo'];
    v_local text[] := ARRAY['Depósito', 'Filial Centro', 'Loja 2', 'Cozinha Central',
        'Doca de Recebimento', 'Centro de Distribuição'];
    v_observacao text[] := ARRAY['Entregar pela manhã', 'Cliente fecha às 17h - ligar antes',
        'Receber somente com nota fiscal', 'Descarga pela rua lateral',
        'Produto refrigerado: conferir temperatura na entrega',
        'Entrega agendada com o gerente Sr. Antônio', 'Não aceita entrega aos sábados',
        'Pagamento à vista na entrega', 'Doca 3 - portão azul',
        'Veículo pequeno: rua estreita, sem acesso para carreta'];
    v_tempo integer[] := ARRAY[10, 15, 20, 30, 45, 60];
    v_estrangeiro text[] := ARRAY['Alimentos del Plata S.A.', 'Distribuidora Oriental S.R.L.',
        'Comercial Guaraní S.A.', 'Importadora Andina Ltda.'];

    v_n_prefixo integer := array_length(v_prefixo, 1);
    v_n_nucleo integer := array_length(v_nucleo, 1);
    v_n_sufixo integer := array_length(v_sufixo, 1);
    v_n_nome integer := array_length(v_nome, 1);
    v_n_sobrenome integer := array_length(v_sobrenome, 1);
    v_n_rua integer := array_length(v_rua, 1);
    v_n_bairro integer := array_length(v_bairro, 1);
    v_n_complemento integer := array_length(v_complemento, 1);
    v_n_local integer := array_length(v_local, 1);
    v_n_observacao integer := array_length(v_observacao, 1);
    v_n_tempo integer := array_length(v_tempo, 1);
    v_cidades_br integer;
    v_produtos integer;
    v_produtos_ativos integer;
    v_veiculos integer;
    v_sequencia record;
BEGIN
    IF p_pedidos IS NULL OR p_pedidos < 1 THEN
        RAISE EXCEPTION 'Informe a quantidade de pedidos a gerar (1 ou mais).';
    END IF;
    IF EXISTS (SELECT 1 FROM kovra_fis.empresa) OR EXISTS (SELECT 1 FROM kovra_fin.cliente)
       OR EXISTS (SELECT 1 FROM kovra_ven.pedido) OR EXISTS (SELECT 1 FROM kovra_ven.produto) THEN
        RAISE EXCEPTION 'A base já tem dados: os dados de demonstração só são gerados numa base vazia.';
    END IF;

    ------------------------------------------------------------------ companies
    -- Each company's depot lies at its address: the demo route planner starts and ends its routes there.
    INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cgc, inscricao_estadual,
                                   endereco, numero, bairro, cidade, uf, cep, telefone, latitude, longitude)
    SELECT e.codigo, e.razao, e.fantasia, kovra_demo.cnpj(e.raiz, '0001'), e.ie,
           e.endereco, e.numero, e.bairro, e.cidade, e.uf, e.cep, e.telefone, e.lat, e.lon
      FROM (VALUES
        (1, 'Distribuidora de Alimentos Bom Sabor Ltda', 'Bom Sabor', '11222333', '110042490114',
            'Rua Barão de Itapetininga', '255', 'República', 'São Paulo', 'SP', '01042-001', '(11) 3255-4100',
            '-23.544980', '-46.638920'),
        (2, 'Laticínios Serra da Mantiqueira S.A.', 'Serra da Mantiqueira', '21549876', '3670012345678',
            'Avenida Barão do Rio Branco', '1840', 'Centro', 'Juiz de Fora', 'MG', '36013-020', '(32) 3215-7700',
            '-21.762540', '-43.348870'),
        (3, 'Frigorífico e Distribuidora São João Ltda', 'Frigorífico São João', '33418765', '244123456119',
            'Rodovia Dom Pedro I km 131', NULL, 'Jardim Santa Mônica', 'Campinas', 'SP', '13082-800', '(19) 3741-2200',
            '-22.849610', '-47.017220'),
        (4, 'Comércio de Frios Paraná Ltda', 'Frios Paraná', '45127389', '9051234567',
            'Rua Marechal Floriano Peixoto', '3120', 'Rebouças', 'Curitiba', 'PR', '80230-110', '(41) 3333-8080',
            '-25.443750', '-49.266320'),
        (5, 'Atacadão Paulista de Alimentos e Distribuição Ltda', 'Atacadão Paulista', '58964213', '336123456110',
            'Avenida Santos Dumont', '3500', 'Cumbica', 'Guarulhos', 'SP', '07220-000', '(11) 2412-9000',
            '-23.447120', '-46.488010'),
        (6, 'Empório Gaúcho Alimentos Ltda', 'Empório Gaúcho', '67345120', '0961234567',
            'Avenida Assis Brasil', '1520', 'Passo d''Areia', 'Porto Alegre', 'RS', '91010-004', '(51) 3342-1100',
            '-30.010250', '-51.180070'),
        (7, 'Central de Distribuição Vale do Paraíba Ltda', 'CD Vale do Paraíba', '78123456', '645123456117',
            'Avenida dos Astronautas', '1200', 'Jardim da Granja', 'São José dos Campos', 'SP', '12227-000', '(12) 3921-4500',
            '-23.214030', '-45.863110')
      ) AS e(codigo, razao, fantasia, raiz, ie, endereco, numero, bairro, cidade, uf, cep, telefone, lat, lon);

    -- One company per route planner (layouts 1 to 5); company 6 has a layout
    -- without a planner of its own and no export folder; company 7 has no
    -- routing parameters at all. The PathFind company does not take its
    -- clients' coordinates from the return: the demo route planner cannot
    -- tell which of a client's addresses an order goes to, nor place a client
    -- abroad, and would move delivery places or blank coordinates.
    INSERT INTO kovra_ven.parametros (codigo_empresa, layout_exportacao_dados, caminho_gravacao_arquivo_exp,
                                      roteirizar_pedidos, roteirizar_pedidos_filtro, utiliza_monitoramento_viagem,
                                      layout_integracao, frete_padrao, atualizar_coordenadas_cliente,
                                      usuario_ws_visilog, senha_ws_visilog, id_empresa_ravex, id_embarcador_ravex)
    VALUES (1, 1, v_pasta || '/empresa1', 'L', 'T', 0, NULL, '0', 0, NULL, NULL, NULL, NULL),
           (2, 2, v_pasta || '/empresa2', 'L', 'F', 0, NULL, '0', 0, 'serra.mantiqueira', 'demo', NULL, NULL),
           (3, 3, v_pasta || '/empresa3', 'L', 'E', 1, 'P', '1', 0, NULL, NULL, NULL, NULL),
           (4, 4, v_pasta || '/empresa4', 'L', 'E', 1, 'X', '0', 0, NULL, NULL, 4101, 9001),
           (5, 5, v_pasta || '/empresa5', 'L', 'E', 0, NULL, '1', 0, NULL, NULL, NULL, NULL),
           (6, 7, ' ', 'L', 'E', 0, NULL, NULL, 0, NULL, NULL, NULL, NULL);

    INSERT INTO kovra.config_kovra (id_configuracao, nome_instalacao, versao_sistema, codigo_empresa_padrao,
                                    caminho_arquivos_temporarios, fuso_horario, data_atualizacao)
    VALUES (1, 'Base de demonstração - Roteirização', '7.4.2', 5, '/tmp', 'America/Sao_Paulo', v_hoje);

    -- A restricted user, to show the per-user company list.
    INSERT INTO kovra.usuario_empresa (usuario, codigo_empresa)
    VALUES ('vendedor_sul', 4), ('vendedor_sul', 6);

    ------------------------------------------------------------------ reference tables
    INSERT INTO kovra_mat.estado (uf, nome, codigo_ibge)
    VALUES ('AC', 'Acre', 12), ('AL', 'Alagoas', 27), ('AP', 'Amapá', 16), ('AM', 'Amazonas', 13),
           ('BA', 'Bahia', 29), ('CE', 'Ceará', 23), ('DF', 'Distrito Federal', 53),
           ('ES', 'Espírito Santo', 32), ('GO', 'Goiás', 52), ('MA', 'Maranhão', 21),
           ('MT', 'Mato Grosso', 51), ('MS', 'Mato Grosso do Sul', 50), ('MG', 'Minas Gerais', 31),
           ('PA', 'Pará', 15), ('PB', 'Paraíba', 25), ('PR', 'Paraná', 41), ('PE', 'Pernambuco', 26),
           ('PI', 'Piauí', 22), ('RJ', 'Rio de Janeiro', 33), ('RN', 'Rio Grande do Norte', 24),
           ('RS', 'Rio Grande do Sul', 43), ('RO', 'Rondônia', 11), ('RR', 'Roraima', 14),
           ('SC', 'Santa Catarina', 42), ('SP', 'São Paulo', 35), ('SE', 'Sergipe', 28),
           ('TO', 'Tocantins', 17), ('EX', 'Exterior', NULL);

    INSERT INTO kovra_fin.regiao_venda (sequencial_regiao_venda, nome)
    VALUES (1, 'Grande São Paulo'), (2, 'Interior de São Paulo'), (3, 'Baixada Santista'),
           (4, 'Vale do Paraíba'), (5, 'Rio de Janeiro'), (6, 'Minas Gerais'), (7, 'Região Sul'),
           (8, 'Centro-Oeste'), (9, 'Nordeste'), (10, 'Espírito Santo'), (11, 'Exportação');

    INSERT INTO kovra_fin.tipo_cliente (sequencial_tipo_cliente, descricao)
    VALUES (1, 'Supermercado'), (2, 'Padaria'), (3, 'Restaurante'), (4, 'Lanchonete'), (5, 'Açougue'),
           (6, 'Mercearia'), (7, 'Hotel'), (8, 'Hospital'), (9, 'Escola'), (10, 'Distribuidor');

    INSERT INTO kovra_fin.tipo_cadastro (id_tipo_cadastro, codigo, descricao)
    VALUES (1, 'VAREJ', 'Varejo'), (2, 'DISTRIB', 'Distribuidor'), (3, 'FOODS', 'Food Service'),
           (4, 'INSTI', 'Institucional'), (5, 'REDES', 'Redes de Supermercados');

    INSERT INTO kovra_ven.setor_entrega (id_setor_entrega, descricao)
    SELECT s, 'Setor ' || lpad(s::text, 2, '0') || ' - ' || d
      FROM unnest(ARRAY['Centro', 'Zona Norte', 'Zona Sul', 'Zona Leste', 'Zona Oeste', 'ABC',
                        'Litoral', 'Interior Norte', 'Interior Sul', 'Rodovias', 'Capital Outros Estados',
                        'Exportação']) WITH ORDINALITY AS x(d, s);

    INSERT INTO kovra_ven.categoria_pedido (codigo_categoria_pedido, descricao, consulta_sit_cliente_sefaz)
    VALUES (1, 'Venda Normal', 1), (2, 'Bonificação', 0), (3, 'Venda Food Service', 1), (4, 'Troca', 0),
           (5, 'Venda Atacado', NULL), (6, 'Venda Rede de Supermercados', 1);

    INSERT INTO kovra_fin.representante (codigo_representante, razao_social, nome_fantasia, cgc, e_mail, situacao)
    SELECT i,
           x.nome || CASE WHEN i % 4 = 0 THEN ' Representações ME' ELSE ' Representações Comerciais Ltda' END,
           split_part(x.nome, ' ', 1) || ' ' || reverse(split_part(reverse(x.nome), ' ', 1)),
           kovra_demo.cnpj(kovra_demo.digitos(i, 1, 8), '0001'),
           kovra_demo.palavra(split_part(x.nome, ' ', 1)) || '.'
               || kovra_demo.palavra(reverse(split_part(reverse(x.nome), ' ', 1))) || '@representante.com.br',
           CASE WHEN i = 25 THEN 'I' ELSE 'A' END
      FROM unnest(ARRAY['Carlos Eduardo Pereira', 'Ana Paula Ferreira', 'João Batista Santos',
                        'Marcos Antônio Lima', 'Fernanda Oliveira', 'Ricardo Almeida', 'Juliana Costa',
                        'Paulo Henrique Souza', 'Patrícia Gomes', 'Luiz Fernando Ribeiro', 'Roberta Carvalho',
                        'André Luís Martins', 'Sandra Regina Rocha', 'José Carlos Araújo', 'Cláudia Mendes',
                        'Antônio Marcos Barbosa', 'Renata Cristina Dias', 'Sérgio Nascimento', 'Márcia Teixeira',
                        'Rogério Moreira', 'Luciana Cardoso', 'Fábio Correia', 'Adriana Pinto',
                        'Gustavo Henrique Ramos', 'Vanessa Freitas']) WITH ORDINALITY AS x(nome, i);

    -- Cities with their centre, postal-code prefix, area code and sales
    -- region; the first ten are in São Paulo state, where most clients are;
    -- the last ones are abroad (state 'EX').
    CREATE TEMP TABLE demo_cidade ON COMMIT DROP AS
    SELECT * FROM (VALUES
        (0, 'São Paulo', 'SP', -23.550520, -46.633308, '01', '11', 1),
        (1, 'Guarulhos', 'SP', -23.454167, -46.533611, '07', '11', 1),
        (2, 'Osasco', 'SP', -23.532500, -46.791667, '06', '11', 1),
        (3, 'Campinas', 'SP', -22.909938, -47.062633, '13', '19', 2),
        (4, 'Sorocaba', 'SP', -23.501530, -47.452560, '18', '15', 2),
        (5, 'Ribeirão Preto', 'SP', -21.177500, -47.810278, '14', '16', 2),
        (6, 'Jundiaí', 'SP', -23.186389, -46.884167, '13', '11', 2),
        (7, 'Piracicaba', 'SP', -22.725278, -47.649167, '13', '19', 2),
        (8, 'Santos', 'SP', -23.960833, -46.333611, '11', '13', 3),
        (9, 'São José dos Campos', 'SP', -23.179000, -45.887000, '12', '12', 4),
        (10, 'Rio de Janeiro', 'RJ', -22.906847, -43.172897, '20', '21', 5),
        (11, 'Niterói', 'RJ', -22.883333, -43.103611, '24', '21', 5),
        (12, 'Belo Horizonte', 'MG', -19.916681, -43.934493, '30', '31', 6),
        (13, 'Uberlândia', 'MG', -18.918611, -48.277222, '38', '34', 6),
        (14, 'Juiz de Fora', 'MG', -21.764167, -43.350278, '36', '32', 6),
        (15, 'Curitiba', 'PR', -25.428954, -49.267137, '80', '41', 7),
        (16, 'Londrina', 'PR', -23.310278, -51.162778, '86', '43', 7),
        (17, 'Maringá', 'PR', -23.425278, -51.938611, '87', '44', 7),
        (18, 'Florianópolis', 'SC', -27.595378, -48.548050, '88', '48', 7),
        (19, 'Joinville', 'SC', -26.304444, -48.845556, '89', '47', 7),
        (20, 'Porto Alegre', 'RS', -30.034647, -51.217658, '90', '51', 7),
        (21, 'Caxias do Sul', 'RS', -29.168056, -51.179444, '95', '54', 7),
        (22, 'Goiânia', 'GO', -16.686891, -49.264794, '74', '62', 8),
        (23, 'Brasília', 'DF', -15.793889, -47.882778, '70', '61', 8),
        (24, 'Campo Grande', 'MS', -20.469710, -54.620121, '79', '67', 8),
        (25, 'Cuiabá', 'MT', -15.601411, -56.097892, '78', '65', 8),
        (26, 'Salvador', 'BA', -12.977749, -38.501630, '40', '71', 9),
        (27, 'Recife', 'PE', -8.047562, -34.876964, '50', '81', 9),
        (28, 'Fortaleza', 'CE', -3.731862, -38.526669, '60', '85', 9),
        (29, 'Vitória', 'ES', -20.315500, -40.312800, '29', '27', 10),
        (30, 'Buenos Aires', 'EX', -34.603722, -58.381592, NULL, NULL, 11),
        (31, 'Montevidéu', 'EX', -34.901112, -56.164532, NULL, NULL, 11),
        (32, 'Assunção', 'EX', -25.263740, -57.575926, NULL, NULL, 11),
        (33, 'Santiago', 'EX', -33.448890, -70.669265, NULL, NULL, 11)
    ) AS c(n, cidade, uf, lat, lon, cep, ddd, regiao);
    SELECT count(*) INTO v_cidades_br FROM demo_cidade WHERE uf <> 'EX';

    ------------------------------------------------------------------ clients
    -- Kind of person: a few clients abroad ('E', state 'EX'), a few persons
    -- ('F', CPF), companies ('J', CNPJ) otherwise.  Fixed codes guarantee
    -- each kind also in a small demo.
    CREATE TEMP TABLE demo_cliente ON COMMIT DROP AS
    SELECT b.*,
           CASE b.tipo_pessoa
             WHEN 'E' THEN v_estrangeiro[1 + b.codigo % 4]
             WHEN 'F' THEN v_nome[1 + kovra_demo.sorteio(b.codigo, 6, v_n_nome)] || ' '
                           || v_sobrenome[1 + kovra_demo.sorteio(b.codigo, 7, v_n_sobrenome)] || ' '
                           || v_sobrenome[1 + kovra_demo.sorteio(b.codigo, 8, v_n_sobrenome)]
             ELSE v_prefixo[b.prefixo] || ' ' || v_nucleo[b.nucleo]
                  || v_sufixo[1 + kovra_demo.sorteio(b.codigo, 9, v_n_sufixo)]
           END AS razao_social,
           CASE b.tipo_pessoa
             WHEN 'E' THEN split_part(v_estrangeiro[1 + b.codigo % 4], ' ', 1) || ' '
                           || split_part(v_estrangeiro[1 + b.codigo % 4], ' ', 2)
             WHEN 'F' THEN v_prefixo_curto[b.prefixo] || ' ' || v_nome[1 + kovra_demo.sorteio(b.codigo, 6, v_n_nome)]
             ELSE v_prefixo_curto[b.prefixo] || ' ' || v_nucleo[b.nucleo]
           END AS nome_fantazia
      FROM (SELECT c AS codigo,
                   CASE WHEN c IN (7, 13) OR c % 211 = 100 THEN 'E'
                        WHEN c % 37 = 5 THEN 'F'
                        ELSE 'J' END AS tipo_pessoa,
                   CASE WHEN c IN (7, 13) OR c % 211 = 100 THEN v_cidades_br + c % 4
                        WHEN kovra_demo.aleatorio(c, 1) < 0.6 THEN kovra_demo.sorteio(c, 2, 10)
                        ELSE 10 + kovra_demo.sorteio(c, 2, v_cidades_br - 10) END AS cidade_n,
                   1 + kovra_demo.sorteio(c, 3, v_n_prefixo) AS prefixo,
                   1 + kovra_demo.sorteio(c, 4, v_n_nucleo) AS nucleo,
                   1 + kovra_demo.sorteio(c, 5, 25) AS representante
              FROM generate_series(1, v_clientes) AS c) AS b;

    INSERT INTO kovra_ven.entidade (id_entidade, nome, cpf_cnpj, tipo_entidade)
    SELECT d.codigo, d.razao_social, NULL, d.tipo_pessoa
      FROM demo_cliente d;

    INSERT INTO kovra_fin.cliente (codigo_cliente, razao_social, nome_fantazia, tipo_pessoa, cgc, inscricao_estadual,
                                   endereco, numero, complemento, bairro, cidade, uf, cep, latitude, longitude,
                                   e_mail, contato, situacao, id_entidade, sequencial_regiao_venda,
                                   sequencial_tipo_cliente, id_tipo_cadastro, id_setor_entrega, data_cadastro)
    SELECT d.codigo, d.razao_social, d.nome_fantazia, d.tipo_pessoa,
           CASE d.tipo_pessoa
             WHEN 'J' THEN kovra_demo.cnpj(kovra_demo.digitos(d.codigo, 10, 8),
                                           CASE WHEN d.codigo % 23 = 4 THEN '0002' ELSE '0001' END)
             WHEN 'F' THEN kovra_demo.cpf(kovra_demo.digitos(d.codigo, 11, 9))
           END,
           CASE d.tipo_pessoa
             WHEN 'J' THEN CASE WHEN kovra_demo.aleatorio(d.codigo, 12) < 0.05 THEN 'ISENTO'
                                ELSE kovra_demo.digitos(d.codigo, 13, 12) END
           END,
           v_rua[1 + kovra_demo.sorteio(d.codigo, 14, v_n_rua)],
           CASE WHEN kovra_demo.aleatorio(d.codigo, 15) < 0.06 THEN NULL
                WHEN kovra_demo.aleatorio(d.codigo, 15) < 0.09 THEN 'S/N'
                WHEN kovra_demo.aleatorio(d.codigo, 15) < 0.11 THEN (1 + kovra_demo.sorteio(d.codigo, 16, 2999))::text || '-A'
                ELSE (1 + kovra_demo.sorteio(d.codigo, 16, 2999))::text END,
           CASE WHEN kovra_demo.aleatorio(d.codigo, 17) < 0.15
                THEN v_complemento[1 + kovra_demo.sorteio(d.codigo, 18, v_n_complemento)] END,
           v_bairro[1 + kovra_demo.sorteio(d.codigo, 19, v_n_bairro)],
           ci.cidade, ci.uf,
           CASE WHEN ci.cep IS NOT NULL
                THEN ci.cep || kovra_demo.digitos(d.codigo, 20, 3) || '-' || kovra_demo.digitos(d.codigo, 21, 3) END,
           CASE WHEN d.codigo % 25 <> 11
                THEN round((ci.lat + (kovra_demo.aleatorio(d.codigo, 22) - 0.5) * 0.12)::numeric, 6)::text END,
           CASE WHEN d.codigo % 25 <> 11
                THEN round((ci.lon + (kovra_demo.aleatorio(d.codigo, 23) - 0.5) * 0.12)::numeric, 6)::text END,
           CASE WHEN kovra_demo.aleatorio(d.codigo, 24) < 0.75
                THEN 'compras' || d.codigo || '@' || kovra_demo.palavra(d.nome_fantazia) || '.com.br' END,
           CASE WHEN kovra_demo.aleatorio(d.codigo, 25) < 0.8
                THEN v_nome[1 + kovra_demo.sorteio(d.codigo, 26, v_n_nome)] || ' '
                     || v_sobrenome[1 + kovra_demo.sorteio(d.codigo, 27, v_n_sobrenome)] END,
           CASE WHEN d.codigo % 31 = 17 THEN 'I' ELSE 'A' END,
           d.codigo,
           CASE WHEN d.codigo % 19 <> 3 THEN ci.regiao END,
           CASE WHEN d.tipo_pessoa = 'E' THEN 10
                WHEN kovra_demo.aleatorio(d.codigo, 28) >= 0.07 THEN v_prefixo_tipo[d.prefixo] END,
           CASE WHEN kovra_demo.aleatorio(d.codigo, 29) < 0.10 THEN NULL
                WHEN v_prefixo_tipo[d.prefixo] = 1 AND kovra_demo.aleatorio(d.codigo, 30) < 0.3 THEN 5
                ELSE v_tipo_cadastro[v_prefixo_tipo[d.prefixo]] END,
           CASE WHEN d.tipo_pessoa = 'E' THEN 12
                WHEN kovra_demo.aleatorio(d.codigo, 31) >= 0.15 THEN 1 + kovra_demo.sorteio(d.codigo, 32, 11) END,
           v_hoje - (30 + kovra_demo.sorteio(d.codigo, 33, 2000)) * interval '1 day'
      FROM demo_cliente d
      JOIN demo_cidade ci ON ci.n = d.cidade_n;

    UPDATE kovra_ven.entidade e
       SET cpf_cnpj = c.cgc
      FROM kovra_fin.cliente c
     WHERE c.id_entidade = e.id_entidade;

    -- Phones: nearly every client has a commercial phone (the main one),
    -- some a mobile, a few a fax; clients abroad an international number.
    INSERT INTO kovra_ven.entidade_telefone (id_entidade_telefone, id_entidade, tipo_telefone, ddd, numero, principal)
    SELECT row_number() OVER (ORDER BY d.codigo, t.ordem), d.codigo, t.tipo, ci.ddd,
           CASE WHEN ci.ddd IS NULL THEN '+54 11 ' || kovra_demo.digitos(d.codigo, 40 + t.ordem, 4) || '-'
                                         || kovra_demo.digitos(d.codigo, 43 + t.ordem, 4)
                WHEN t.tipo = 'M' THEN '9' || kovra_demo.digitos(d.codigo, 40 + t.ordem, 4) || '-'
                                       || kovra_demo.digitos(d.codigo, 43 + t.ordem, 4)
                ELSE (2 + kovra_demo.sorteio(d.codigo, 46 + t.ordem, 4))::text
                     || kovra_demo.digitos(d.codigo, 40 + t.ordem, 3) || '-'
                     || kovra_demo.digitos(d.codigo, 43 + t.ordem, 4) END,
           CASE WHEN t.tipo = 'C' THEN 1 ELSE 0 END
      FROM demo_cliente d
      JOIN demo_cidade ci ON ci.n = d.cidade_n
      CROSS JOIN (VALUES (1, 'C', 0.97), (2, 'M', 0.40), (3, 'F', 0.10)) AS t(ordem, tipo, parte)
     WHERE kovra_demo.aleatorio(d.codigo, 35 + t.ordem) < t.parte;

    -- Delivery places: about one client in ten has one or two; a quarter of
    -- the places lie in another city, often another state.
    INSERT INTO kovra_fin.local_entrega (sequencial_local_entrega, codigo_cliente, descricao, endereco, numero,
                                         bairro, cidade, uf, cep, latitude, longitude)
    SELECT row_number() OVER (ORDER BY x.codigo, x.k), x.codigo,
           v_local[1 + kovra_demo.sorteio(x.chave, 50, v_n_local)],
           v_rua[1 + kovra_demo.sorteio(x.chave, 51, v_n_rua)],
           CASE WHEN kovra_demo.aleatorio(x.chave, 52) < 0.1 THEN NULL
                ELSE (1 + kovra_demo.sorteio(x.chave, 53, 1999))::text END,
           v_bairro[1 + kovra_demo.sorteio(x.chave, 54, v_n_bairro)],
           ci.cidade, ci.uf,
           ci.cep || kovra_demo.digitos(x.chave, 55, 3) || '-' || kovra_demo.digitos(x.chave, 56, 3),
           round((ci.lat + (kovra_demo.aleatorio(x.chave, 57) - 0.5) * 0.1)::numeric, 6)::text,
           round((ci.lon + (kovra_demo.aleatorio(x.chave, 58) - 0.5) * 0.1)::numeric, 6)::text
      FROM (SELECT d.codigo, k.k, d.codigo::bigint * 4 + k.k AS chave,
                   CASE WHEN (d.codigo = 5 AND k.k = 2) OR kovra_demo.aleatorio(d.codigo::bigint * 4 + k.k, 59) < 0.25
                        THEN (d.cidade_n + 12) % v_cidades_br
                        ELSE d.cidade_n END AS cidade_n
              FROM demo_cliente d
              CROSS JOIN generate_series(1, 2) AS k(k)
             WHERE d.tipo_pessoa <> 'E'
               AND ((k.k = 1 AND (d.codigo IN (3, 5) OR kovra_demo.aleatorio(d.codigo, 60) < 0.10))
                 OR (k.k = 2 AND (d.codigo = 5 OR kovra_demo.aleatorio(d.codigo, 60) < 0.03)))) AS x
      JOIN demo_cidade ci ON ci.n = x.cidade_n;

    ------------------------------------------------------------------ products
    INSERT INTO kovra_mat.familia (codigo_familia, descricao, ativo)
    VALUES (1, 'Laticínios', 1), (2, 'Frios e Embutidos', 1), (3, 'Carnes', 1), (4, 'Congelados', 1),
           (5, 'Bebidas', 1), (6, 'Mercearia', 1);

    INSERT INTO kovra_mat.grupo (codigo_familia, codigo_grupo, descricao, ativo)
    VALUES (1, 1, 'Queijos', 1), (1, 2, 'Iogurtes e Bebidas Lácteas', 1), (1, 3, 'Manteigas e Cremes', 1),
           (1, 4, 'Requeijões', 1), (2, 1, 'Presuntos e Apresuntados', 1), (2, 2, 'Salames', 1),
           (2, 3, 'Mortadelas', 1), (2, 4, 'Salsichas e Linguiças', 1), (3, 1, 'Bovinos', 1),
           (3, 2, 'Suínos', 1), (3, 3, 'Aves', 1), (4, 1, 'Pratos Prontos', 1), (4, 2, 'Pizzas e Massas', 1),
           (4, 3, 'Pão de Queijo e Salgados', 1), (5, 1, 'Sucos', 1), (5, 2, 'Refrigerantes', 0),
           (6, 1, 'Doces', 1), (6, 2, 'Molhos e Condimentos', 1);

    -- Sales unit 'KG' = sold by weight (the weight is that of one piece);
    -- 'UN' with weight unit 'KG' = sold by the piece, priced by the kilo.
    CREATE TEMP TABLE demo_base_produto ON COMMIT DROP AS
    SELECT * FROM (VALUES
        (1, 'Queijo Mussarela Peça', 1, 1, 'KG', NULL, 4.000, 4, 32.90, 'PAC'),
        (2, 'Queijo Mussarela Fatiado 150g', 1, 1, 'UN', NULL, 0.150, 24, 7.49, 'PAC'),
        (3, 'Queijo Prato Peça', 1, 1, 'KG', NULL, 3.200, 4, 36.50, 'PAC'),
        (4, 'Queijo Parmesão Peça', 1, 1, 'UN', 'KG', 5.500, 2, 79.90, 'PAC'),
        (5, 'Queijo Minas Frescal 500g', 1, 1, 'UN', NULL, 0.500, 12, 16.90, NULL),
        (6, 'Queijo Coalho Espeto 420g', 1, 1, 'CX', NULL, 5.040, 12, 95.00, NULL),
        (7, 'Iogurte Natural Integral 170g', 1, 2, 'UN', NULL, 0.170, 24, 2.79, 'PAC'),
        (8, 'Iogurte Morango Bandeja 540g', 1, 2, 'UN', NULL, 0.540, 12, 6.99, 'PAC'),
        (9, 'Bebida Láctea Chocolate 1L', 1, 2, 'CX', NULL, 12.000, 12, 58.80, NULL),
        (10, 'Manteiga com Sal Tablete 200g', 1, 3, 'UN', NULL, 0.200, 40, 11.90, 'PAC'),
        (11, 'Creme de Leite Fresco 1L', 1, 3, 'UN', NULL, 1.000, 12, 24.50, NULL),
        (12, 'Requeijão Cremoso Copo 200g', 1, 4, 'UN', NULL, 0.200, 24, 8.49, 'PAC'),
        (13, 'Requeijão Culinário Bisnaga 1,8kg', 1, 4, 'UN', NULL, 1.800, 6, 42.00, NULL),
        (14, 'Presunto Cozido Peça', 2, 1, 'KG', NULL, 3.500, 4, 28.90, 'PAC'),
        (15, 'Presunto Cozido Fatiado 200g', 2, 1, 'UN', NULL, 0.200, 20, 8.99, 'PAC'),
        (16, 'Apresuntado Peça', 2, 1, 'KG', NULL, 3.300, 4, 21.50, NULL),
        (17, 'Peito de Peru Defumado Peça', 2, 1, 'KG', NULL, 2.400, 6, 54.90, 'PAC'),
        (18, 'Salame Italiano Peça', 2, 2, 'UN', 'KG', 1.200, 10, 68.00, 'PAC'),
        (19, 'Salaminho Tipo Hamburguês 100g', 2, 2, 'UN', NULL, 0.100, 30, 6.50, NULL),
        (20, 'Mortadela Bologna Peça', 2, 3, 'KG', NULL, 5.000, 2, 18.90, 'PAC'),
        (21, 'Mortadela Fatiada 200g', 2, 3, 'UN', NULL, 0.200, 20, 4.99, NULL),
        (22, 'Salsicha Hot Dog Granel', 2, 4, 'KG', NULL, 5.000, 2, 12.90, 'PAC'),
        (23, 'Linguiça Toscana Congelada 5kg', 2, 4, 'CX', NULL, 5.000, 1, 79.50, 'PAC'),
        (24, 'Linguiça Calabresa Defumada 2,5kg', 2, 4, 'UN', NULL, 2.500, 6, 49.90, NULL),
        (25, 'Picanha Bovina Resfriada Peça', 3, 1, 'UN', 'KG', 1.300, 8, 79.90, 'CCO'),
        (26, 'Contra Filé Bovino Resfriado', 3, 1, 'KG', NULL, 4.500, 4, 49.90, 'CCO'),
        (27, 'Alcatra Bovina Resfriada', 3, 1, 'KG', NULL, 5.200, 4, 45.90, 'CCO'),
        (28, 'Costela Bovina Ripa Congelada', 3, 1, 'KG', NULL, 8.000, 2, 27.90, 'CCO'),
        (29, 'Costela Suína Congelada', 3, 2, 'KG', NULL, 3.000, 6, 24.90, 'CCO'),
        (30, 'Lombo Suíno Temperado', 3, 2, 'UN', 'KG', 1.800, 8, 29.90, 'CCO'),
        (31, 'Filé de Peito de Frango Congelado 1kg', 3, 3, 'UN', NULL, 1.000, 12, 21.90, 'PAC'),
        (32, 'Coxa e Sobrecoxa de Frango Congelada', 3, 3, 'KG', NULL, 1.000, 18, 13.90, 'PAC'),
        (33, 'Lasanha à Bolonhesa 600g', 4, 1, 'UN', NULL, 0.600, 12, 17.90, 'PAC'),
        (34, 'Pizza de Calabresa 460g', 4, 2, 'UN', NULL, 0.460, 10, 19.90, 'PAC'),
        (35, 'Pão de Queijo Congelado 1kg', 4, 3, 'UN', NULL, 1.000, 10, 22.90, 'PAC'),
        (36, 'Coxinha de Frango Congelada 1kg', 4, 3, 'UN', NULL, 1.000, 10, 26.90, NULL),
        (37, 'Suco de Laranja Integral 1L', 5, 1, 'CX', NULL, 6.000, 6, 47.40, NULL),
        (38, 'Refrigerante Guaraná 2L', 5, 2, 'CX', NULL, 12.000, 6, 41.90, NULL),
        (39, 'Doce de Leite Pastoso 400g', 6, 1, 'UN', NULL, 0.400, 24, 9.90, NULL),
        (40, 'Goiabada Cascão 300g', 6, 1, 'UN', NULL, 0.300, 24, 6.90, NULL),
        (41, 'Molho de Tomate Tradicional 340g', 6, 2, 'UN', NULL, 0.340, 24, 3.49, NULL),
        (42, 'Ketchup Sachê 7g Caixa com 192', 6, 2, 'CX', NULL, 1.344, 1, 29.90, NULL)
    ) AS b(n, descricao, familia, grupo, unidade, unidade_peso, peso, caixa, preco, classificacao);

    INSERT INTO kovra_mat.material (codigo_material, descricao, codigo_familia, codigo_grupo)
    SELECT 100 + b.n, b.descricao, b.familia, b.grupo
      FROM demo_base_produto b;

    -- Each base product in one to three brands.
    INSERT INTO kovra_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material, sequencial_linha,
                                   codigo_unidade_medida, codigo_unidade_peso, unidade_medida_indea,
                                   quantidade_caixa, peso_liquido, peso_bruto, preco_venda,
                                   tipo_classificacao, situacao)
    SELECT row_number() OVER (ORDER BY b.n, m.m),
           b.familia * 10000 + b.n * 10 + m.m,
           b.descricao || ' ' || (ARRAY['Serra Azul', 'Bom Sabor', 'Da Fazenda'])[m.m],
           100 + b.n, b.familia * 10 + m.m,
           b.unidade, b.unidade_peso, b.unidade,
           b.caixa, b.peso, round(b.peso * 1.05 + 0.02, 4), round(b.preco * (0.95 + 0.05 * m.m), 2),
           b.classificacao,
           CASE WHEN b.n = 38 OR (b.n * 3 + m.m) % 17 = 5 THEN 1 ELSE 0 END
      FROM demo_base_produto b
      CROSS JOIN generate_series(1, 3) AS m(m)
     WHERE m.m <= 1 + b.n % 3;

    -- Products numbered 0..n-1, the active ones first.
    CREATE TEMP TABLE demo_produto ON COMMIT DROP AS
    SELECT (row_number() OVER (ORDER BY p.situacao, p.sequencial_produto) - 1)::integer AS n, p.*
      FROM kovra_ven.produto p;
    SELECT count(*), count(*) FILTER (WHERE situacao = 0) INTO v_produtos, v_produtos_ativos FROM demo_produto;

    ------------------------------------------------------------------ vehicles
    INSERT INTO kovra_fro.modelo (codigo_modelo, descricao, marca)
    VALUES (1, 'Accelo 1016', 'Mercedes-Benz'), (2, 'Delivery 9.170', 'Volkswagen'),
           (3, 'Atego 2426', 'Mercedes-Benz'), (4, 'Daily 35-150', 'Iveco'), (5, 'Cargo 1119', 'Ford'),
           (6, 'VM 270', 'Volvo'), (7, 'Master Furgão', 'Renault');

    INSERT INTO kovra_fro.proprietario (codigo_proprietario, descricao, cnpj_cpf)
    VALUES (1, 'Atacadão Paulista de Alimentos e Distribuição Ltda', kovra_demo.cnpj('58964213', '0001')),
           (2, 'Transportadora Rápido Paulista Ltda', kovra_demo.cnpj('41233876', '0001')),
           (3, 'TransFrio Logística e Transportes Ltda', kovra_demo.cnpj('52876104', '0003')),
           (4, 'José Aparecido da Silva', kovra_demo.cpf('284613975'));

    INSERT INTO kovra_fro.denominacao (codigo_denominacao, descricao)
    VALUES (1, 'Caminhão Baú Refrigerado'), (2, 'Caminhão Baú Seco'), (3, 'Van Frigorífica'),
           (4, 'Carreta Frigorífica'), (5, 'Veículo Urbano de Carga (VUC)');

    INSERT INTO kovra_fis.bem (id_bem, codigo_empresa, descricao, numero_patrimonio, data_aquisicao, valor_aquisicao)
    VALUES (1, 5, 'Caminhão Accelo 1016 - frota própria', 'PAT-000341', v_hoje - interval '900 days', 289000.00),
           (2, 5, 'Caminhão Atego 2426 - frota própria', 'PAT-000342', v_hoje - interval '420 days', 512000.00),
           (3, 3, 'Van Daily 35-150 - frota própria', 'PAT-001107', v_hoje - interval '200 days', 238500.00);

    -- Plates in every form the fleet register holds: Mercosul, with a
    -- hyphen, with a blank; one vehicle has no model, owner or denomination.
    INSERT INTO kovra_fro.equipamento (codigo_equipamento, numero_placa, uf_placa, codigo_modelo, codigo_proprietario,
                                       codigo_denominacao, id_bem, ativo_inativo, capacidade_carga, capacidade_m3,
                                       tara_kg, ano_fabricacao)
    VALUES (1, 'FRX2B41', 'SP', 1, 1, 1, 1, 'A', 5600.00, 28.50, 4300.00, 2021),
           (2, 'GHT5C12', 'SP', 3, 1, 4, 2, 'A', 14500.00, 62.00, 9800.00, 2023),
           (3, 'ABC1D23', 'SP', 2, 2, 2, NULL, 'A', 5200.00, 30.00, 3900.00, 2019),
           (4, 'ABC 1234', 'SP', 4, 3, 3, 3, 'A', 1800.00, 12.00, 2600.00, 2018),
           (5, 'DKE-4521', 'MG', 5, 3, 1, NULL, 'A', 6800.00, 34.00, 5100.00, 2016),
           (6, 'QPW7H90', 'PR', 6, 2, 4, NULL, 'A', 16000.00, 70.00, 11200.00, 2022),
           (7, 'EUV3F08', 'SP', 7, 4, 5, NULL, 'A', 1500.00, 10.50, 2100.00, 2020),
           (8, 'BRA2E19', 'RJ', 1, 2, 1, NULL, 'A', 5600.00, 28.50, 4300.00, 2024),
           (9, 'HJK-8803', 'SP', 5, 1, 2, NULL, 'I', 6800.00, 34.00, 5100.00, 2012),
           (10, 'MNO4P56', 'RS', 3, 3, 4, NULL, 'I', 14500.00, 62.00, 9800.00, 2015),
           (11, 'RTA9J33', 'SP', NULL, NULL, NULL, NULL, 'A', 3000.00, 18.00, NULL, NULL),
           (12, 'LSU6K72', 'SC', 2, 2, 5, NULL, 'A', 3500.00, 16.00, 3100.00, 2021);
    SELECT count(*) INTO v_veiculos FROM kovra_fro.equipamento WHERE ativo_inativo = 'A';

    INSERT INTO kovra_fro.tipo_frota (codigo_tipo_frota, descricao)
    VALUES (1, 'VUC'), (2, 'Toco'), (3, 'Truck'), (4, 'Carreta');
    UPDATE kovra_fro.equipamento
       SET codigo_tipo_frota = CASE WHEN capacidade_carga < 4000 THEN 1 WHEN capacidade_carga < 7000 THEN 2
                                    WHEN capacidade_carga < 15000 THEN 3 ELSE 4 END,
           tipo_rodado = CASE WHEN capacidade_carga < 4000 THEN '04' WHEN capacidade_carga < 7000 THEN '02'
                              WHEN capacidade_carga < 15000 THEN '01' ELSE '00' END;

    ------------------------------------------------------------------ orders
    -- FAIXA spreads the order states evenly over every hundred orders:
    --   0-3 cancelled ('C'; 0 and 1 sent before), 4-5 refused ('R'; 4 sent
    --   before), 6-7 still open (FECHADO 0), 8-9 billed ('F'), 10-13 blocked
    --   at SEFAZ, 14-31 already sent, 32-33 every item labelled, 34-35
    --   without delivery date, the rest pending.  Orders 1 to 7 go to
    --   companies 1 to 7, so even a tiny demo has orders in each.
    CREATE TEMP TABLE demo_pedido ON COMMIT DROP AS
    SELECT x.*,
           CASE WHEN x.consignatario THEN
                ((x.codigo_cliente + kovra_demo.sorteio(x.n, 102, v_clientes - 1)) % v_clientes) + 1
           END AS codigo_cliente_remessa
      FROM (SELECT n,
                   CASE WHEN n <= 7 THEN n
                        ELSE CASE WHEN a.r < 0.40 THEN 5 WHEN a.r < 0.70 THEN 3 WHEN a.r < 0.76 THEN 1
                                  WHEN a.r < 0.82 THEN 2 WHEN a.r < 0.88 THEN 4 WHEN a.r < 0.96 THEN 6
                                  ELSE 7 END
                   END AS codigo_empresa,
                   (n * 37) % 100 AS faixa,
                   1 + kovra_demo.sorteio(n, 101, v_clientes) AS codigo_cliente,
                   (n * 53) % 100 < 3 AS consignatario
              FROM generate_series(1, p_pedidos) AS n,
                   LATERAL (SELECT kovra_demo.aleatorio(n, 100) AS r) AS a) AS x;

    INSERT INTO kovra_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,
                                  codigo_cliente_remessa, sequencial_local_entrega, codigo_representante,
                                  codigo_categoria_pedido, data_emissao, data_entrega, data_faturamento,
                                  situacao, situacao_sintegra, fechado, observacao, hora_inicial, hora_final)
    SELECT p.n,
           100000 + row_number() OVER (PARTITION BY p.codigo_empresa ORDER BY p.n),
           p.codigo_empresa, p.codigo_cliente, p.codigo_cliente_remessa,
           CASE WHEN le.codigo_cliente IS NOT NULL AND kovra_demo.aleatorio(p.n, 113) < 0.6
                THEN CASE WHEN p.n % 2 = 0 THEN le.primeiro ELSE le.ultimo END END,
           CASE WHEN kovra_demo.aleatorio(p.n, 108) < 0.85 THEN dc.representante
                ELSE 1 + kovra_demo.sorteio(p.n, 109, 25) END,
           CASE WHEN c.r < 0.60 THEN 1 WHEN c.r < 0.75 THEN 3 WHEN c.r < 0.85 THEN 6
                WHEN c.r < 0.93 THEN 5 WHEN c.r < 0.98 THEN 2 ELSE 4 END,
           d.emissao,
           CASE WHEN p.faixa NOT IN (34, 35) AND kovra_demo.aleatorio(p.n, 103) >= 0.02
                THEN d.emissao + (1 + kovra_demo.sorteio(p.n, 105, 4)) * interval '1 day' END,
           CASE WHEN p.faixa NOT IN (6, 7) AND kovra_demo.aleatorio(p.n, 106) >= 0.08
                THEN least(d.emissao + kovra_demo.sorteio(p.n, 107, 3) * interval '1 day', v_hoje) END,
           CASE WHEN p.faixa BETWEEN 0 AND 3 THEN 'C' WHEN p.faixa BETWEEN 4 AND 5 THEN 'R'
                WHEN p.faixa BETWEEN 6 AND 7 THEN 'A' WHEN p.faixa BETWEEN 8 AND 9 THEN 'F'
                ELSE 'L' END,
           CASE WHEN p.faixa BETWEEN 10 AND 13 THEN 'B'
                WHEN kovra_demo.aleatorio(p.n, 110) < 0.6 THEN 'N' END,
           CASE WHEN p.faixa IN (6, 7) THEN 0 ELSE 1 END,
           CASE WHEN kovra_demo.aleatorio(p.n, 111) < 0.4
                THEN v_observacao[1 + kovra_demo.sorteio(p.n, 112, v_n_observacao)] END,
           h.inicial,
           h.inicial + v_tempo[1 + kovra_demo.sorteio(p.n, 114, v_n_tempo)]
      FROM demo_pedido p
      JOIN demo_cliente dc ON dc.codigo = p.codigo_cliente
      LEFT JOIN (SELECT codigo_cliente, min(sequencial_local_entrega) AS primeiro,
                        max(sequencial_local_entrega) AS ultimo
                   FROM kovra_fin.local_entrega
                  GROUP BY codigo_cliente) AS le
             ON le.codigo_cliente = COALESCE(p.codigo_cliente_remessa, p.codigo_cliente)
      CROSS JOIN LATERAL (SELECT kovra_demo.aleatorio(p.n, 115) AS r) AS c
      CROSS JOIN LATERAL (SELECT v_hoje - kovra_demo.sorteio(p.n, 104, 30) * interval '1 day' AS emissao) AS d
      CROSS JOIN LATERAL (SELECT CASE WHEN kovra_demo.aleatorio(p.n, 116) < 0.2
                                      THEN 420 + 30 * kovra_demo.sorteio(p.n, 117, 12) END AS inicial) AS h;

    -- Items: 1 to 8 per order (5 on average).  Products sold by weight
    -- ('KG') give items of type 'P' with the quantity in kilograms, the
    -- others items of type 'U'.  About one item in eight was shipped
    -- already, every item of a billed order; what was shipped may be zero,
    -- so the sums fall back on the ordered quantity.
    INSERT INTO kovra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, codigo_empresa, sequencial_produto,
                                       codigo_produto, quantidade, quantidade_expedido, quantidade_peso,
                                       valor_unitario, peso_medio_estoque, tipo_unidade_medida, expedido,
                                       modo_embarque, rotulo)
    SELECT row_number() OVER (ORDER BY i.sequencial_pedido, i.k),
           i.sequencial_pedido, i.codigo_empresa, i.sequencial_produto, i.codigo_produto,
           i.quantidade,
           CASE WHEN i.expedido = 1 THEN
                     CASE WHEN kovra_demo.aleatorio(i.chave, 130) < 0.2 THEN 0
                          WHEN i.tipo = 'P' THEN greatest(1, ceil(i.quantidade / i.peso_liquido))
                          ELSE i.quantidade - CASE WHEN i.quantidade > 1 AND kovra_demo.aleatorio(i.chave, 131) < 0.2
                                                   THEN 1 ELSE 0 END END
                WHEN kovra_demo.aleatorio(i.chave, 131) < 0.5 THEN 0 END,
           CASE WHEN i.expedido = 1 THEN
                     CASE WHEN kovra_demo.aleatorio(i.chave, 132) < 0.2 THEN 0
                          ELSE round(CASE WHEN i.tipo = 'P' THEN i.quantidade ELSE i.quantidade * i.peso_liquido END
                                     * (0.97 + kovra_demo.aleatorio(i.chave, 133) * 0.06)::numeric, 3) END
                WHEN kovra_demo.aleatorio(i.chave, 132) < 0.5 THEN 0 END,
           round(i.preco_venda * (0.92 + kovra_demo.aleatorio(i.chave, 134) * 0.16)::numeric, 2),
           CASE WHEN kovra_demo.aleatorio(i.chave, 128) < CASE WHEN i.tipo = 'P' THEN 0.5 ELSE 0.25 END
                THEN round(i.peso_liquido * (0.95 + kovra_demo.aleatorio(i.chave, 129) * 0.1)::numeric, 4) END,
           i.tipo, i.expedido,
           CASE WHEN i.expedido = 1 THEN
                     CASE WHEN kovra_demo.aleatorio(i.chave, 136) < 0.3 THEN NULL
                          WHEN kovra_demo.aleatorio(i.chave, 136) < 0.65 THEN 'B' ELSE 'P' END
                WHEN kovra_demo.aleatorio(i.chave, 136) < 0.2 THEN 'B' END,
           CASE WHEN i.faixa IN (32, 33) OR kovra_demo.aleatorio(i.chave, 135) < 0.03
                THEN 'ETQ' || lpad(i.chave::text, 10, '0') END
      FROM (SELECT p.n AS sequencial_pedido, p.codigo_empresa, p.faixa, k.k,
                   p.n::bigint * 16 + k.k AS chave,
                   pr.sequencial_produto, pr.codigo_produto, pr.peso_liquido, pr.preco_venda,
                   CASE WHEN pr.codigo_unidade_medida = 'KG' THEN 'P' ELSE 'U' END AS tipo,
                   CASE WHEN pr.codigo_unidade_medida = 'KG'
                        THEN round((1.5 + kovra_demo.aleatorio(p.n::bigint * 16 + k.k, 125) * 38)::numeric, 3)
                        WHEN pr.codigo_unidade_medida = 'CX'
                        THEN 1 + kovra_demo.sorteio(p.n::bigint * 16 + k.k, 126, 10)
                        ELSE 1 + kovra_demo.sorteio(p.n::bigint * 16 + k.k, 126, 48) END::numeric AS quantidade,
                   CASE WHEN (p.faixa BETWEEN 8 AND 9) OR kovra_demo.aleatorio(p.n::bigint * 16 + k.k, 127) < 0.12
                        THEN 1 ELSE 0 END AS expedido
              FROM demo_pedido p
              CROSS JOIN LATERAL generate_series(1, CASE WHEN kovra_demo.aleatorio(p.n, 120) < 0.05 THEN 1
                                                         WHEN kovra_demo.aleatorio(p.n, 120) < 0.12 THEN 2
                                                         ELSE 3 + kovra_demo.sorteio(p.n, 121, 6) END) AS k(k)
              JOIN demo_produto pr
                ON pr.n = CASE WHEN kovra_demo.aleatorio(p.n::bigint * 16 + k.k, 122) < 0.01
                               THEN v_produtos_ativos
                                    + kovra_demo.sorteio(p.n::bigint * 16 + k.k, 123, v_produtos - v_produtos_ativos)
                               ELSE kovra_demo.sorteio(p.n::bigint * 16 + k.k, 124, v_produtos_ativos) END) AS i;

    UPDATE kovra_ven.pedido p
       SET valor = s.valor
      FROM (SELECT sequencial_pedido, sum(round(COALESCE(quantidade, 0) * valor_unitario, 2)) AS valor
              FROM kovra_ven.item_pedido
             GROUP BY sequencial_pedido) AS s
     WHERE s.sequencial_pedido = p.sequencial_pedido;

    ------------------------------------------------------------------ sent orders
    -- Orders sent before, with the file that carried them as each planner's
    -- export names it (bare name for the generic and Visilog layouts, full
    -- path for PathFind and Roadnet, "API" for Ravex).
    INSERT INTO kovra_ven.pedido_integracao (id_pedido_integracao, sequencial_pedido, situacao_pedido,
                                             situacao_integracao, nome_arquivo)
    SELECT row_number() OVER (ORDER BY e.sequencial_pedido), e.sequencial_pedido,
           CASE WHEN e.layout = 4 THEN 'F' ELSE 'L' END, 'E',
           left(CASE e.layout
                  WHEN 1 THEN 'PED' || to_char(e.envio, 'DDMMYYYY_HH24MISS') || '.txt'
                  WHEN 2 THEN 'PED' || to_char(e.envio, 'DDMMYYYY_HH24MISS') || '.xls'
                  WHEN 4 THEN 'API'
                  WHEN 5 THEN v_pasta || '/empresa5/Pedido-' || to_char(e.envio, 'DD-MM-YYYY') || '.txt'
                  ELSE v_pasta || '/empresa' || e.codigo_empresa || '/REMESSA_PEDIDO-'
                       || to_char(e.envio, 'DD-MM-YYYY') || '.txt'
                END, 100)
      FROM (SELECT p.sequencial_pedido, p.codigo_empresa, pa.layout_exportacao_dados AS layout,
                   least(p.data_emissao + interval '1 day', v_hoje)
                   + (450 + kovra_demo.sorteio(p.sequencial_pedido, 140, 300)) * interval '1 minute'
                   + kovra_demo.sorteio(p.sequencial_pedido, 141, 60) * interval '1 second' AS envio
              FROM kovra_ven.pedido p
              JOIN demo_pedido d ON d.n = p.sequencial_pedido
              JOIN kovra_ven.parametros pa ON pa.codigo_empresa = p.codigo_empresa
             WHERE d.faixa IN (0, 1, 4) OR d.faixa BETWEEN 14 AND 31) AS e;

    -- Visilog keeps track of the clients it was sent; some changed since
    -- ('P') and go again with their next order.
    INSERT INTO kovra_ven.cliente_integracao (id_cliente_integracao, codigo_cliente, situacao_integracao, nome_arquivo)
    SELECT row_number() OVER (ORDER BY c.codigo_cliente), c.codigo_cliente,
           CASE WHEN c.codigo_cliente % 5 = 0 THEN 'P' ELSE 'E' END,
           'CLI' || substr(c.nome_arquivo, 4)
      FROM (SELECT DISTINCT ON (COALESCE(p.codigo_cliente_remessa, p.codigo_cliente))
                   COALESCE(p.codigo_cliente_remessa, p.codigo_cliente) AS codigo_cliente, i.nome_arquivo
              FROM kovra_ven.pedido p
              JOIN kovra_ven.pedido_integracao i ON i.sequencial_pedido = p.sequencial_pedido
             WHERE p.codigo_empresa = 2
             ORDER BY COALESCE(p.codigo_cliente_remessa, p.codigo_cliente), p.sequencial_pedido) AS c;

    ------------------------------------------------------------------ manifests
    -- About half of the sent orders of the planners with a return (Visilog,
    -- PathFind, Roadnet) came back routed: up to twelve orders per manifest,
    -- per company and issue day.
    CREATE TEMP TABLE demo_rota ON COMMIT DROP AS
    SELECT s.*,
           dense_rank() OVER (ORDER BY s.codigo_empresa, s.data_emissao, (s.ordem - 1) / 12)::integer AS romaneio
      FROM (SELECT p.sequencial_pedido, p.codigo_empresa, p.data_emissao,
                   row_number() OVER (PARTITION BY p.codigo_empresa, p.data_emissao
                                      ORDER BY p.sequencial_pedido)::integer AS ordem
              FROM kovra_ven.pedido p
              JOIN kovra_ven.pedido_integracao i ON i.sequencial_pedido = p.sequencial_pedido
             WHERE p.codigo_empresa IN (2, 3, 5)
               AND p.situacao = 'L'
               AND kovra_demo.aleatorio(p.sequencial_pedido, 150) < 0.5) AS s;

    INSERT INTO kovra_ven.romaneio (sequencial_romaneio, codigo_empresa, data, data_saida, exportacao,
                                    tipo_transporte, expedido, liberado, valor_frete, local_expedicao,
                                    possui_romaneio_transbordo, codigo_modalidade_frete, frete, km_inicial,
                                    km_final, km_total_viagem_roteirizacao, usuario_visto, codigo_veiculo,
                                    placa_veiculo, valor_pedagio)
    SELECT r.romaneio, r.codigo_empresa,
           least(r.data_emissao + interval '1 day', v_hoje) + interval '6 hours',
           least(r.data_emissao + interval '1 day', v_hoje) + interval '7 hours 30 minutes',
           0, CASE WHEN r.codigo_empresa = 2 THEN 'TE' ELSE 'PR' END, 0, 1, 0, 'L', 0,
           COALESCE(NULLIF(pa.frete_padrao, ''), '0'),
           CASE WHEN r.codigo_empresa = 2 THEN NULL ELSE 'E' END,
           0, km.km, CASE WHEN r.codigo_empresa = 2 THEN NULL ELSE km.km END,
           'roteirizador', e.codigo_equipamento,
           CASE WHEN r.codigo_empresa = 2 THEN e.numero_placa END,
           CASE WHEN r.codigo_empresa = 3 THEN round((km.km * 0.11)::numeric, 2)
                WHEN r.codigo_empresa = 5 THEN 0 END
      FROM (SELECT DISTINCT romaneio, codigo_empresa, data_emissao FROM demo_rota) AS r
      JOIN kovra_ven.parametros pa ON pa.codigo_empresa = r.codigo_empresa
      JOIN (SELECT codigo_equipamento, numero_placa,
                   (row_number() OVER (ORDER BY codigo_equipamento) - 1)::integer AS n
              FROM kovra_fro.equipamento
             WHERE ativo_inativo = 'A') AS e
        ON e.n = kovra_demo.sorteio(r.romaneio, 151, v_veiculos)
      CROSS JOIN LATERAL (SELECT round((20 + kovra_demo.aleatorio(r.romaneio, 152) * 280)::numeric, 2) AS km) AS km;

    UPDATE kovra_ven.pedido p
       SET sequencial_romaneio = r.romaneio,
           usuario_inclusao_romaneio = 'roteirizador',
           data_inclusao_romaneio = least(r.data_emissao + interval '1 day', v_hoje) + interval '5 hours 40 minutes',
           ordem_carregamento = CASE WHEN r.codigo_empresa IN (2, 5) THEN (r.ordem - 1) % 12 + 1 END,
           ordem_entrega = CASE WHEN r.codigo_empresa = 5 THEN (r.ordem - 1) % 12 + 1 END
      FROM demo_rota r
     WHERE r.sequencial_pedido = p.sequencial_pedido;

    ------------------------------------------------------------------ trip monitoring
    -- Drivers (and two delivery assistants) of the fleet: employees with an
    -- entity each, numbered after the clients' entities.
    INSERT INTO kovra_ven.entidade (id_entidade, nome, cpf_cnpj, tipo_entidade)
    SELECT v_clientes + m.n, m.nome, kovra_demo.cpf(kovra_demo.digitos(7000 + m.n, 160, 9)), 'F'
      FROM (VALUES (1, 'Valdir Aparecido Moraes'), (2, 'Reginaldo Souza Prado'), (3, 'Edson Luiz Bertolini'),
                   (4, 'Claudinei Ferreira Lopes'), (5, 'Gilmar dos Santos Rosa'), (6, 'Osmar Pereira Lima'),
                   (7, 'Wellington Ramos Neto'), (8, 'Jefferson Alves Cabral')) AS m(n, nome);
    INSERT INTO kovra_rh.funcionario (codigo_funcionario, id_entidade, funcao, numero_cnh, ativo)
    SELECT 300 + m.n, v_clientes + m.n, CASE WHEN m.n > 6 THEN 'A' ELSE 'M' END,
           CASE WHEN m.n <= 6 THEN kovra_demo.digitos(7100 + m.n, 161, 11) END, 1
      FROM generate_series(1, 8) AS m(n);
    -- The shipping supervisor is the demo session's database user: that user may release orders whose
    -- clients were not consulted at SEFAZ.
    INSERT INTO kovra_ven.entidade (id_entidade, nome, cpf_cnpj, tipo_entidade)
    VALUES (v_clientes + 9, 'Roberto Expedição Nunes', kovra_demo.cpf(kovra_demo.digitos(7009, 160, 9)), 'F');
    INSERT INTO kovra_rh.funcionario (codigo_funcionario, id_entidade, funcao, ativo, username,
                                      libera_pedido_sem_sintegra)
    VALUES (309, v_clientes + 9, 'A', 1, current_user, 1);
    UPDATE kovra_ven.romaneio
       SET codigo_motorista = 301 + kovra_demo.sorteio(sequencial_romaneio, 162, 6);

    -- The carrier that owns part of the fleet: its vehicles travel for it.
    INSERT INTO kovra_ven.entidade (id_entidade, nome, cpf_cnpj, tipo_entidade)
    SELECT v_clientes + 10, p.descricao, p.cnpj_cpf, 'J' FROM kovra_fro.proprietario p WHERE p.codigo_proprietario = 2;
    INSERT INTO kovra_ven.transportadora (sequencial_transportadora, id_entidade, razao_social) VALUES (3, v_clientes + 10, (SELECT p.descricao FROM kovra_fro.proprietario p WHERE p.codigo_proprietario = 2));

    -- A few manifests of the Ravex company (its routes come back from the
    -- service): up to eight released orders each, on its three latest issue days.
    CREATE TEMP TABLE demo_rota_ravex ON COMMIT DROP AS
    SELECT s.sequencial_pedido, s.data_emissao,
           (SELECT COALESCE(max(sequencial_romaneio), 0) FROM kovra_ven.romaneio)
           + dense_rank() OVER (ORDER BY s.data_emissao)::integer AS romaneio,
           s.ordem
      FROM (SELECT p.sequencial_pedido, p.data_emissao,
                   row_number() OVER (PARTITION BY p.data_emissao ORDER BY p.sequencial_pedido)::integer AS ordem,
                   dense_rank() OVER (ORDER BY p.data_emissao DESC) AS dia
              FROM kovra_ven.pedido p
             WHERE p.codigo_empresa = 4 AND p.situacao = 'L' AND p.sequencial_romaneio IS NULL) AS s
     WHERE s.dia <= 3 AND s.ordem <= 8;
    INSERT INTO kovra_ven.romaneio (sequencial_romaneio, codigo_empresa, data, data_saida, tipo_transporte,
                                    liberado, local_expedicao, codigo_modalidade_frete, frete, km_inicial,
                                    usuario_visto, codigo_veiculo, placa_veiculo, codigo_motorista)
    SELECT r.romaneio, 4, r.data_emissao + interval '1 day 6 hours', r.data_emissao + interval '1 day 7 hours',
           'PR', 1, 'L', '0', 'E', 0, 'roteirizador', 1 + r.romaneio % 8,
           (SELECT numero_placa FROM kovra_fro.equipamento WHERE codigo_equipamento = 1 + r.romaneio % 8),
           301 + r.romaneio % 6
      FROM (SELECT DISTINCT romaneio, data_emissao FROM demo_rota_ravex) AS r;
    UPDATE kovra_ven.pedido p
       SET sequencial_romaneio = r.romaneio, usuario_inclusao_romaneio = 'roteirizador',
           ordem_carregamento = r.ordem, ordem_entrega = r.ordem
      FROM demo_rota_ravex r
     WHERE r.sequencial_pedido = p.sequencial_pedido;
    -- Those orders went to Ravex before it planned them: they carry the mark
    -- of the order registration, so they are no longer pending.
    INSERT INTO kovra_ven.pedido_integracao (id_pedido_integracao, sequencial_pedido, situacao_pedido,
                                             situacao_integracao, nome_arquivo)
    SELECT (SELECT COALESCE(max(id_pedido_integracao), 0) FROM kovra_ven.pedido_integracao)
           + row_number() OVER (ORDER BY r.sequencial_pedido), r.sequencial_pedido, 'F', 'E', 'API'
      FROM demo_rota_ravex r
     WHERE NOT EXISTS (SELECT 1 FROM kovra_ven.pedido_integracao pi WHERE pi.sequencial_pedido = r.sequencial_pedido);

    -- The Ravex manifests were loaded and invoiced, ready for the trip's
    -- "Envia": one outgoing invoice per order, with its electronic invoice and
    -- the items of the order. The first manifest's orders travel under a
    -- freight document, the second's without one; a return note on the
    -- third's first invoice makes it no invoiced trip (its "Envia" is refused).
    CREATE TEMP TABLE demo_nota_ravex ON COMMIT DROP AS
    SELECT p.sequencial_pedido, r.sequencial_romaneio, r.data_saida,
           dense_rank() OVER (ORDER BY r.sequencial_romaneio)::integer AS viagem,
           row_number() OVER (ORDER BY p.sequencial_pedido)::integer AS n
      FROM kovra_ven.pedido p
      JOIN kovra_ven.romaneio r ON r.sequencial_romaneio = p.sequencial_romaneio
     WHERE r.codigo_empresa = 4;
    -- The first manifest of the Trafegus company was invoiced as well (its
    -- invoices numbered after the Ravex ones), in loading order.
    CREATE TEMP TABLE demo_nota_trafegus ON COMMIT DROP AS
    SELECT p.sequencial_pedido, r.data_saida,
           (SELECT count(*) FROM demo_nota_ravex)::integer
           + row_number() OVER (ORDER BY p.ordem_carregamento, p.sequencial_pedido)::integer AS n,
           row_number() OVER (ORDER BY p.ordem_carregamento, p.sequencial_pedido)::integer AS ordem
      FROM kovra_ven.pedido p
      JOIN kovra_ven.romaneio r ON r.sequencial_romaneio = p.sequencial_romaneio
     WHERE r.sequencial_romaneio = (SELECT min(sequencial_romaneio) FROM kovra_ven.romaneio WHERE codigo_empresa = 5);
    INSERT INTO kovra_mat.nota_saida (sequencial_nota_saida, codigo_empresa, sequencial_pedido, numero_nota, serie,
                                      data_emissao, peso_bruto, peso_liquido, valor_total, quantidade_volumes)
    SELECT d.n, d.empresa, d.sequencial_pedido, d.numero, '1', d.data_saida - interval '1 hour',
           sum(CASE WHEN it.tipo_unidade_medida = 'P' THEN it.quantidade ELSE it.quantidade * pr.peso_bruto END),
           sum(CASE WHEN it.tipo_unidade_medida = 'P' THEN it.quantidade ELSE it.quantidade * pr.peso_liquido END),
           round(sum(it.quantidade * it.valor_unitario), 2),
           sum(ceil(it.quantidade / greatest(COALESCE(pr.quantidade_caixa, 1), 1)))
      FROM (SELECT n, 4 AS empresa, sequencial_pedido, 41000 + n AS numero, data_saida FROM demo_nota_ravex
            UNION ALL
            SELECT n, 5, sequencial_pedido, 52000 + ordem, data_saida FROM demo_nota_trafegus) AS d
      JOIN kovra_ven.item_pedido it ON it.sequencial_pedido = d.sequencial_pedido
      JOIN kovra_ven.produto pr ON pr.sequencial_produto = it.sequencial_produto
     GROUP BY d.n, d.empresa, d.numero, d.sequencial_pedido, d.data_saida;
    INSERT INTO kovra_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, sequencial_nota_saida, numero, serie,
                                       data_emissao, situacao)
    SELECT ns.sequencial_nota_saida, ns.codigo_empresa, ns.sequencial_nota_saida, ns.numero_nota, ns.serie,
           ns.data_emissao, 'A'
      FROM kovra_mat.nota_saida ns;
    INSERT INTO kovra_nfe.item_nota (id_item_nota, id_nota_fiscal, sequencial_produto, codigo_produto,
                                     descricao_item, unidade, valor_unitario, quantidade, quantidade_volumes)
    SELECT it.sequencial_item_pedido, d.n, it.sequencial_produto, it.codigo_produto, pr.descricao,
           CASE WHEN it.tipo_unidade_medida = 'P' THEN 'KG' ELSE pr.codigo_unidade_medida END,
           it.valor_unitario, it.quantidade, ceil(it.quantidade / greatest(COALESCE(pr.quantidade_caixa, 1), 1))
      FROM demo_nota_ravex d
      JOIN kovra_ven.item_pedido it ON it.sequencial_pedido = d.sequencial_pedido
      JOIN kovra_ven.produto pr ON pr.sequencial_produto = it.sequencial_produto;
    INSERT INTO kovra_fis.cte (sequencial_cte, codigo_empresa, numero_cte, serie, data_emissao, valor_total_carga,
                               situacao)
    SELECT 1, 4, 7301, '1', min(d.data_saida) - interval '30 minutes',
           (SELECT sum(valor_total) FROM kovra_mat.nota_saida ns
              JOIN demo_nota_ravex v ON v.n = ns.sequencial_nota_saida WHERE v.viagem = 1), 'A'
      FROM demo_nota_ravex d WHERE d.viagem = 1;
    INSERT INTO kovra_fis.cte_viagem (sequencial_cte_viagem, sequencial_cte, sequencial_romaneio)
    SELECT 1, 1, min(sequencial_romaneio) FROM demo_nota_ravex WHERE viagem = 1;
    INSERT INTO kovra_fis.cte_viagem_pedido (sequencial_cte_viagem_pedido, sequencial_cte_viagem, sequencial_pedido)
    SELECT row_number() OVER (ORDER BY sequencial_pedido), 1, sequencial_pedido FROM demo_nota_ravex WHERE viagem = 1;
    INSERT INTO kovra_mat.nota_devolucao (sequencial_nota_devolucao, sequencial_nota_saida, numero_nota, data_emissao)
    SELECT 1, min(n), 51001, min(data_saida) + interval '6 hours' FROM demo_nota_ravex WHERE viagem = 3;
    -- Their clients and products were registered with Ravex already (the
    -- order registration gives them these ids): the deliveries are found by
    -- the client's reference point, the items carry the product's id.
    UPDATE kovra_fin.cliente c SET id_integracao_ravex = 800000 + c.codigo_cliente
     WHERE c.codigo_cliente IN (SELECT p.codigo_cliente FROM demo_nota_ravex d
                                  JOIN kovra_ven.pedido p ON p.sequencial_pedido = d.sequencial_pedido);
    UPDATE kovra_ven.produto pr SET id_integracao_ravex = 700000 + pr.sequencial_produto
     WHERE pr.sequencial_produto IN (SELECT it.sequencial_produto FROM kovra_nfe.item_nota it);

    -- The Trafegus company's manifests go with a carrier and the two delivery
    -- assistants; its first manifest was invoiced with the Ravex ones (above),
    -- ready for "Envia"; the first two orders travel under a freight
    -- document. The clients' and delivery places' cities carry their
    -- IBGE code, which Trafegus takes for the delivery places.
    INSERT INTO kovra_ven.entidade (id_entidade, nome, cpf_cnpj, tipo_entidade)
    VALUES (v_clientes + 11, 'Transportes Rodovale Ltda', kovra_demo.cnpj('61734825', '0001'), 'J');
    INSERT INTO kovra_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, nome_fantasia, cgc)
    VALUES (1, v_clientes + 11, 'Transportes Rodovale Ltda', 'Rodovale', kovra_demo.cnpj('61734825', '0001'));
    UPDATE kovra_ven.romaneio
       SET sequencial_transportadora = 1, codigo_entregador = 307, codigo_entregador2 = 308
     WHERE codigo_empresa = 5;
    UPDATE kovra_ven.romaneio
       SET polyline_roteirizador = 'nvtkCdrg{Gq@wBkAyCuBaFmAgD'
     WHERE sequencial_romaneio = (SELECT min(sequencial_romaneio) FROM kovra_ven.romaneio WHERE codigo_empresa = 5);
    INSERT INTO kovra_fis.cte (sequencial_cte, codigo_empresa, numero_cte, serie, data_emissao, valor_total_carga,
                               valor_prestacao_servico_total, situacao)
    SELECT (SELECT COALESCE(max(sequencial_cte), 0) + 1 FROM kovra_fis.cte), 5, 7501, '1',
           min(d.data_saida) - interval '30 minutes', sum(ns.valor_total), round(sum(ns.valor_total) * 0.08, 2), 'A'
      FROM demo_nota_trafegus d
      JOIN kovra_mat.nota_saida ns ON ns.sequencial_nota_saida = d.n
     WHERE d.ordem <= 2
    HAVING count(*) > 0;
    INSERT INTO kovra_fis.cte_viagem (sequencial_cte_viagem, sequencial_cte, sequencial_romaneio)
    SELECT (SELECT COALESCE(max(sequencial_cte_viagem), 0) + 1 FROM kovra_fis.cte_viagem), c.sequencial_cte,
           (SELECT min(sequencial_romaneio) FROM kovra_ven.romaneio WHERE codigo_empresa = 5)
      FROM kovra_fis.cte c WHERE c.numero_cte = 7501;
    INSERT INTO kovra_fis.cte_viagem_pedido (sequencial_cte_viagem_pedido, sequencial_cte_viagem, sequencial_pedido)
    SELECT (SELECT COALESCE(max(sequencial_cte_viagem_pedido), 0) FROM kovra_fis.cte_viagem_pedido)
           + row_number() OVER (ORDER BY d.ordem), v.sequencial_cte_viagem, d.sequencial_pedido
      FROM demo_nota_trafegus d
      JOIN kovra_fis.cte c ON c.numero_cte = 7501
      JOIN kovra_fis.cte_viagem v ON v.sequencial_cte = c.sequencial_cte
     WHERE d.ordem <= 2;
    UPDATE kovra_fin.cliente c SET codigo_municipio_ibge = m.ibge
      FROM (VALUES ('São Paulo', 3550308), ('Guarulhos', 3518800), ('Osasco', 3534401), ('Campinas', 3509502),
                   ('Sorocaba', 3552205), ('Ribeirão Preto', 3543402), ('Jundiaí', 3525904),
                   ('Piracicaba', 3538709), ('Santos', 3548500), ('São José dos Campos', 3549904),
                   ('Rio de Janeiro', 3304557), ('Niterói', 3303302), ('Belo Horizonte', 3106200),
                   ('Uberlândia', 3170206), ('Juiz de Fora', 3136702), ('Curitiba', 4106902),
                   ('Londrina', 4113700), ('Maringá', 4115200), ('Florianópolis', 4205407),
                   ('Joinville', 4209102), ('Porto Alegre', 4314902), ('Caxias do Sul', 4305108),
                   ('Goiânia', 5208707), ('Brasília', 5300108), ('Campo Grande', 5002704), ('Cuiabá', 5103403),
                   ('Salvador', 2927408), ('Recife', 2611606), ('Fortaleza', 2304400), ('Vitória', 3205309))
           AS m(cidade, ibge)
     WHERE c.cidade = m.cidade;
    UPDATE kovra_fin.local_entrega l SET codigo_municipio_ibge = c.codigo_municipio_ibge
      FROM kovra_fin.cliente c
     WHERE c.cidade = l.cidade AND c.uf = l.uf AND c.codigo_municipio_ibge IS NOT NULL;

    -- The PathFind route and point of interest of each routed order of the
    -- PathFind company, as its route import writes them; the orders of its
    -- latest manifest came back without them.
    UPDATE kovra_ven.pedido p
       SET rota_monitoramento_id = '6' || lpad(p.sequencial_romaneio::text, 8, '0'),
           rota_monitoramento_codigo = 'R' || lpad(p.sequencial_romaneio::text, 6, '0'),
           rota_monitoramento_poi = 'POI' || lpad(p.codigo_cliente::text, 8, '0')
     WHERE p.codigo_empresa = 3
       AND p.sequencial_romaneio < (SELECT max(sequencial_romaneio) FROM kovra_ven.romaneio WHERE codigo_empresa = 3);

    -- The services' accounts (the host's "Cadastro de API"). The addresses
    -- point at the simulated services of the demo, which ./run starts and
    -- writes its port into; nothing here is a real account.
    INSERT INTO kovra_mat.integracao_api (id_integracao_api, nome, dominio, usuario, senha, token, url)
    VALUES (1, 'RAVEX', NULL, 'kovra.demo', 'ravex-demo-7Hq2', NULL, 'https://localhost:0/ravex'),
           (2, 'PATHFIND', 'KOVRA-DEMO', 'kovra.demo', '5b0c9e7e-4d1f-4b8a-9a51-demo00000002', NULL,
            'https://localhost:0/pathfind'),
           (3, 'TRAFEGUS', NULL, 'kovra.demo', 'trafegus-demo-Pw81', NULL, 'https://localhost:0/trafegus'),
           (4, 'APISUL', NULL, 'kovra.demo', 'apisul-demo-Lm40', '123456', 'https://localhost:0/apisul');
    INSERT INTO kovra_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso,
                                              stored_procedure, frequencia)
    VALUES (1, 1, 'Authenticate', '/token', 0),
           (2, 2, 'Authenticate', '/auth', 0),
           (3, 3, 'Authenticate', '/auth', 0),
           (4, 4, 'SMP', '/SMP.svc', 0),
           (5, 1, 'localizarViagemFaturadaIdentificador', '/api/viagem-faturada/identificador/', 0),
           (6, 1, 'enviarViagemFaturada', '/api/viagem-faturada', 0),
           (7, 1, 'localizarEntrega',
            '/api/viagem-faturada/:id_viagem_monitoramento/entrega/ponto-referencia/:id_integracao_ravex_pedido', 0),
           (8, 1, 'enviarEntregas', '/api/viagem-faturada/:id_viagem_monitoramento/entrega', 0),
           (9, 1, 'enviarNotasFiscais',
            '/api/viagem-faturada/:id_viagem_monitoramento/entrega/:id_entrega_monitoramento/nota-fiscal', 0),
           (10, 1, 'enviarItensNotasFiscais',
            '/api/viagem-faturada/:id_viagem_monitoramento/entrega/:id_entrega_monitoramento/nota-fiscal/'
            ':id_integracao_monitoramento_nota/item', 0),
           (11, 1, 'cancelarViagemFaturada', '/api/viagem-faturada/:id_viagem_monitoramento/cancelar', 0),
           (12, 2, 'confirmarCarregamento', '/api/rotas/carregamento', 0),
           (13, 2, 'consultarliberacaoViagem', '/api/rotas/:idRoute/liberacao', 0),
           (14, 2, 'liberarViagem', '/api/rotas/:idRoute/liberacao', 0),
           (15, 2, 'consultaliberacaoViagem', '/api/rotas/:idRoute/liberacao', 0),
           (16, 2, 'reverterliberacaoViagem', '/api/rotas/:idRoute/reversao', 0),
           (17, 1, 'enviarTipoVeiculo', '/api/tipo-veiculo', 0),
           (18, 1, 'localizarTransportadora', '/api/transportadora/', 0),
           (19, 1, 'enviarVeiculo', '/api/veiculo', 0),
           (20, 3, 'AtualizarViagem', '/viagem/:id_viagem/status', 0),
           (21, 3, 'cancelarViagem', '/viagem/:id_viagem/status', 0),
           (22, 3, 'BuscarVeiculo', '/veiculo/', 0),
           (23, 3, 'EnviarVeiculo', '/veiculo', 0),
           (24, 3, 'BuscarMotorista', '/motorista/', 0),
           (25, 3, 'EnviarMotorista', '/motorista', 0),
           (26, 3, 'BuscarAjudante', '/ajudante/', 0),
           (27, 3, 'EnviarAjudante', '/ajudante', 0),
           (28, 3, 'BuscarTransportador', '/transportador/', 0),
           (29, 3, 'EnviarTransportador', '/transportador', 0),
           (30, 3, 'InserirViagem', '/viagem', 0),
           -- the order registration of the Ravex company's "Enviar"
           (31, 1, 'enviarGrupoReferencia', '/api/grupo-referencia', 0),
           (32, 1, 'obterEstado', '/api/estado/:pais/:sigla', 0),
           (33, 1, 'obterCidade', '/api/estado/:estadoId/cidade/:nome', 0),
           (34, 1, 'enviarPontoReferencia', '/api/ponto-referencia', 0),
           (35, 1, 'enviarProdutos', '/api/produto', 0),
           (36, 1, 'enviarPedido', '/api/pedido', 0),
           (37, 1, 'enviarItensPedido', '/api/pedido/:id_pedido/item', 0);

    -- Each monitoring service has a company: PathFind (3) and Ravex (4) as
    -- their planners, Trafegus on the Roadnet company (5), Apisul on the
    -- Visilog company (2).
    UPDATE kovra_ven.parametros SET id_api_carga_pathfind = 2 WHERE codigo_empresa = 3;
    -- The PathFind company posts the toll of each imported route as a trip expense of the manifest,
    -- paid to the company itself: the toll expense type, the trip category of its routes and the
    -- company's own supplier record, found through its CNPJ.
    INSERT INTO kovra_fro.tipo_despesa (sequencial_tipo_despesa, descricao, id_grupo_despesa, necessita_aprovacao)
    VALUES (1, 'Pedágio', 1, 0), (2, 'Combustível', 1, 1), (3, 'Diária de Motorista', 2, 1);
    INSERT INTO kovra_ven.entidade (id_entidade, nome, cpf_cnpj, tipo_entidade)
    SELECT v_clientes + 12, e.razao_social, e.cgc, 'J' FROM kovra_fis.empresa e WHERE e.codigo_empresa = 3;
    INSERT INTO kovra_mat.fornecedor (codigo_fornecedor, id_entidade) VALUES (1, v_clientes + 12);
    UPDATE kovra_ven.parametros SET id_tipo_despesa_pedagio = 1, id_categoria_viagem = 1 WHERE codigo_empresa = 3;
    UPDATE kovra_ven.parametros SET id_api_ravex = 1 WHERE codigo_empresa = 4;
    UPDATE kovra_ven.parametros SET layout_integracao = 'T', id_api_carga_trafegus = 3, codigo_pgr_padrao = 101
     WHERE codigo_empresa = 5;
    UPDATE kovra_ven.parametros SET layout_integracao = 'A', id_api_apisul = 4 WHERE codigo_empresa = 2;
    -- The Apisul company's manifests go out with a contracted carrier and a remark for the risk manager
    -- (./run cli viagem envia --romaneio N --empresa 2 inserts the SMP of one).
    INSERT INTO kovra_ven.transportadora (sequencial_transportadora, razao_social, cgc)
    VALUES (2, 'Transportadora Rápido Paulista Ltda', kovra_demo.cnpj('41233876', '0001'));
    UPDATE kovra_ven.romaneio SET sequencial_transportadora = 2,
                                  observacoes = 'Carga refrigerada: manter entre 0 e 7 graus'
     WHERE codigo_empresa = 2;
    -- The Roadnet company works with cross docking: its imported runs can mark manifests.
    UPDATE kovra_ven.parametros SET roteirizacao_crossdocking = 1 WHERE codigo_empresa = 5;

    -- Ravex hands back the routes it planned for the Ravex company's
    -- "Processar Retorno": the routes of a window of dates (the window's
    -- parameters follow the registered "?") and the orders of each route. The
    -- first retrieval starts at the beginning of its day.
    INSERT INTO kovra_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso,
                                              stored_procedure, frequencia)
    VALUES (40, 1, 'obterRotas', '/api/roteirizacao/rotas?', 0),
           (41, 1, 'obterItensRota', '/api/roteirizacao/rotas/:id_rota/itens', 0);

    -- The fiscal-document server of every company, through which client
    -- registrations are queried at SEFAZ: the simulated one of the demo,
    -- which ./run starts and writes its port into; not a real account.
    INSERT INTO kovra_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, edoc_grupo, edoc_usuario, edoc_senha)
    SELECT e.codigo_empresa, 'https://localhost', 0, 'KOVRA-DEMO', 'kovra.demo', 'edoc-demo-Kt57'
      FROM kovra_fis.empresa e;

    -- Cities the companies stand in, with their national (IBGE) codes; the
    -- postal-code lookup adds the others it meets.
    INSERT INTO kovra_fin.cidade (id_cidade, codigo, descricao, uf, codigo_municipio_ibge)
    VALUES (1, 1, 'São Paulo', 'SP', 3550308), (2, 2, 'Juiz de Fora', 'MG', 3136702),
           (3, 3, 'Campinas', 'SP', 3509502), (4, 4, 'Curitiba', 'PR', 4106902),
           (5, 5, 'Guarulhos', 'SP', 3518800), (6, 6, 'Porto Alegre', 'RS', 4314902),
           (7, 7, 'São José dos Campos', 'SP', 3549904), (8, 8, 'Bom Jesus', 'RS', 4302303);
    INSERT INTO kovra_fin.cep (cep, logradouro, codigo_cidade, bairro)
    VALUES ('01042-001', 'Rua Barão de Itapetininga', 1, 'República');

    ------------------------------------------------------------------ sequences
    -- Sequences continue after the keys generated here: each sequence
    -- sq_<table> draws the single-column primary key of <table>.
    FOR v_sequencia IN
        SELECT n.nspname AS esquema, s.relname AS sequencia, t.relname AS tabela, a.attname AS coluna
          FROM pg_class s
          JOIN pg_namespace n ON n.oid = s.relnamespace
          JOIN pg_class t ON t.relnamespace = s.relnamespace AND t.relkind = 'r'
                         AND 'sq_' || t.relname = s.relname
          JOIN pg_constraint k ON k.conrelid = t.oid AND k.contype = 'p' AND cardinality(k.conkey) = 1
          JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.conkey[1]
         WHERE s.relkind = 'S' AND n.nspname LIKE 'kovra%'
    LOOP
        EXECUTE format('SELECT setval(%L, COALESCE((SELECT max(%I) FROM %I.%I), 0) + 1, false)',
                       quote_ident(v_sequencia.esquema) || '.' || quote_ident(v_sequencia.sequencia),
                       v_sequencia.coluna, v_sequencia.esquema, v_sequencia.tabela);
    END LOOP;
END;
$$;

-- The routes Visilog's route service has planned for the Visilog company (2),
-- as getRotasPer returns them plus the day of each route (ROT_DATA,
-- yyyy-mm-dd): the released orders not yet on a manifest, up to eight per route
-- and issue day, each route on an active vehicle (plates written as the
-- planner types them). ./run gives them to the simulated service, so that
-- "roteirizacao retorno --empresa 2 --de ... --ate ..." brings them back.
CREATE FUNCTION kovra_demo.rotas_visilog()
RETURNS text
LANGUAGE sql STABLE
AS $$
    WITH pendente AS (
        SELECT p.sequencial_pedido, p.data_emissao::date AS dia,
               row_number() OVER (PARTITION BY p.data_emissao::date ORDER BY p.sequencial_pedido) - 1 AS ordem
          FROM kovra_ven.pedido p
         WHERE p.codigo_empresa = 2 AND p.situacao = 'L' AND p.sequencial_romaneio IS NULL),
    parada AS (
        SELECT dia, ordem / 8 AS rota, sequencial_pedido, ordem % 8 + 1 AS seq FROM pendente),
    rota AS (
        SELECT dia, rota, 'VL' || to_char(dia, 'YYYYMMDD') || '-' || (rota + 1) AS codigo,
               dense_rank() OVER (ORDER BY dia, rota) AS n,
               jsonb_agg(jsonb_build_object('PED_DOC', sequencial_pedido, 'PED_ROTA_SEQ', seq,
                                            'PED_ROTA', 'VL' || to_char(dia, 'YYYYMMDD') || '-' || (rota + 1))
                         ORDER BY seq) AS pedidos
          FROM parada GROUP BY dia, rota),
    veiculo AS (
        SELECT numero_placa, (row_number() OVER (ORDER BY codigo_equipamento) - 1)::integer AS n,
               count(*) OVER () AS total
          FROM kovra_fro.equipamento WHERE ativo_inativo = 'A')
    SELECT COALESCE(json_agg(json_build_object('ROT_DATA', to_char(r.dia, 'YYYY-MM-DD'), 'ROT_CODROTA', r.codigo,
                                               'ROT_PLACA', v.numero_placa, 'ROT_LISTPED', r.pedidos)
                             ORDER BY r.dia, r.rota)::text, '[]')
      FROM rota r
      JOIN veiculo v ON v.n = (r.n - 1) % v.total;
$$;
