// Office Open XML workbook (.xlsx) through libxlsxwriter. In its constant-memory mode each row goes to a
// temporary file as soon as the next one starts, so a grid of any size is written in little memory;
// that mode wants the rows in order, which is how Planilha hands them over.
#include "common/arquivos/EscritorPlanilha.h"

#include <QFile>
#include <QHash>
#include <cstdio>
#include <utility>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {

QString motivoLib(lxw_error erro) {
    return QString::fromUtf8(lxw_strerror(erro));
}

// The workbook being written. One abandoned before it is saved is released without writing anything;
// the library does not close the temporary file of the sheet's rows then, so that is done here, or every
// abandoned export would keep a file open until the host ends.
struct Livro {
    lxw_workbook *livro = nullptr;
    lxw_worksheet *aba = nullptr;

    Livro() = default;
    Livro(const Livro &) = delete;
    Livro &operator=(const Livro &) = delete;
    ~Livro() {
        if (!livro)
            return;
        if (aba && aba->optimize_tmpfile) {
            std::fclose(aba->optimize_tmpfile);
            aba->optimize_tmpfile = nullptr;
        }
        lxw_workbook_free(livro);
    }
    // Writes the file; the library releases the workbook whatever the result.
    lxw_error fecha() { return workbook_close(std::exchange(livro, nullptr)); }
};

class EscritorXlsx : public EscritorPlanilha {
public:
    EscritorXlsx(const QString &caminho, const QString &nomeAba, const QList<ColunaPlanilha> &colunas) {
        lxw_workbook_options opcoes{};
        opcoes.constant_memory = LXW_TRUE;
        m_livro.livro = workbook_new_opt(QFile::encodeName(caminho).constData(), &opcoes);
        if (!m_livro.livro)
            throw Erro(u"Não foi possível criar a planilha %1."_s.arg(caminho));
        m_aba = m_livro.aba = workbook_add_worksheet(m_livro.livro, nomeAba.toUtf8().constData());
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
        const lxw_error erro = m_livro.fecha();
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
            f = workbook_add_format(m_livro.livro);
            format_set_num_format(f, codigo.toUtf8().constData());
        }
        return f;
    }

    Livro m_livro;
    lxw_worksheet *m_aba = nullptr;
    QHash<QString, lxw_format *> m_formatos;
};

} // namespace

std::unique_ptr<EscritorPlanilha> criaEscritorXlsx(const QString &caminhoProvisorio, const QString &nomeAba,
                                                   const QList<ColunaPlanilha> &colunas) {
    return std::make_unique<EscritorXlsx>(caminhoProvisorio, nomeAba, colunas);
}
