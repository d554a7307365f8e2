// Office Open XML workbook (.xlsx) through libxlsxwriter. In its constant-memory mode each row goes to a
// temporary file as soon as the next one starts, so a grid of any size is written in little memory;
// that mode wants the rows in order, which is how Planilha hands them over.
#include "EscritorPlanilha.h"

#include <QFile>
#include <QHash>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {

QString motivoLib(lxw_error erro) {
    return QString::fromUtf8(lxw_strerror(erro));
}

class EscritorXlsx : public EscritorPlanilha {
public:
    EscritorXlsx(const QString &caminho, const QString &nomeAba, const QList<ColunaPlanilha> &colunas) {
        lxw_workbook_options opcoes{};
        opcoes.constant_memory = LXW_TRUE;
        m_livro.reset(workbook_new_opt(QFile::encodeName(caminho).constData(), &opcoes));
        if (!m_livro)
            throw Erro(u"Não foi possível criar a planilha %1."_s.arg(caminho));
        m_aba = workbook_add_worksheet(m_livro.get(), nomeAba.toUtf8().constData());
        if (!m_aba)
            throw Erro(u"Nome de aba de planilha inválido: \"%1\"."_s.arg(nomeAba));
        for (qsizetype c = 0; c < colunas.size(); ++c)
            if (colunas.at(c).largura > 0)
                verifica(worksheet_set_column(m_aba, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                              colunas.at(c).largura, nullptr));
    }

    void escreveLinha(quint32 linha, const QList<CelulaPlanilha> &celulas) override {
        for (qsizetype c = 0; c < celulas.size(); ++c) {
            const CelulaPlanilha &celula = celulas.at(c);
            const auto coluna = static_cast<lxw_col_t>(c);
            switch (celula.tipo) {
            case CelulaPlanilha::Tipo::Vazia:
                break;
            case CelulaPlanilha::Tipo::Texto:
                if (!celula.texto.isEmpty())
                    verifica(worksheet_write_string(m_aba, linha, coluna, celula.texto.toUtf8().constData(),
                                                    nullptr));
                break;
            case CelulaPlanilha::Tipo::Numero:
            case CelulaPlanilha::Tipo::Data:
                verifica(
                    worksheet_write_number(m_aba, linha, coluna, celula.numero, formato(celula.formato)));
                break;
            }
        }
    }

    QString salva() override {
        // workbook_close writes the file and releases the workbook, whatever its result.
        const lxw_error erro = workbook_close(m_livro.release());
        return erro == LXW_NO_ERROR ? QString() : motivoLib(erro);
    }

private:
    void verifica(lxw_error erro) {
        if (erro != LXW_NO_ERROR)
            throw Erro(u"Erro ao escrever a planilha: %1."_s.arg(motivoLib(erro)));
    }

    lxw_format *formato(const QString &codigo) {
        if (codigo.isEmpty())
            return nullptr;
        lxw_format *&f = m_formatos[codigo];
        if (!f) {
            f = workbook_add_format(m_livro.get());
            format_set_num_format(f, codigo.toUtf8().constData());
        }
        return f;
    }

    // A workbook abandoned before salva() is released without writing anything.
    std::unique_ptr<lxw_workbook, decltype(&lxw_workbook_free)> m_livro{nullptr, &lxw_workbook_free};
    lxw_worksheet *m_aba = nullptr;
    QHash<QString, lxw_format *> m_formatos;
};

} // namespace

std::unique_ptr<EscritorPlanilha> criaEscritorXlsx(const QString &caminhoProvisorio, const QString &nomeAba,
                                                   const QList<ColunaPlanilha> &colunas) {
    return std::make_unique<EscritorXlsx>(caminhoProvisorio, nomeAba, colunas);
}
