/*
 * Declares the Roadnet form of the file-exchange planner: escreveArquivos supplies the files of an
 * export run, while the two initial loads each write one kind of file on request.
 */
#pragma once

#include "routing/PlanejadorArquivosRemessa.h"

// Roadnet: client, order and item files; its return is a ";"-separated route file.
class PlanejadorRoadnet : public PlanejadorArquivosRemessa {
public:
    AparenciaLayout aparencia() const override;
    TipoRetorno tipoRetorno() const override { return TipoRetorno::Arquivo; }
    // Each call makes a new reader, owned by the caller.
    std::unique_ptr<LeitorRotas> leitorRetorno(const BancoDados &banco, int empresa) const override;
    std::optional<ResultadoRemessa> cargaInicialProdutos(const ContextoRemessa &contexto) const override;
    std::optional<ResultadoRemessa> cargaInicialClientes(const ContextoRemessa &contexto,
                                                         const ConsultaClientes &consulta) const override;

protected:
    Arquivos escreveArquivos(const ContextoRemessa &contexto) const override;
};
