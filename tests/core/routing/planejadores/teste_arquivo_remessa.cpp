// The pieces every planner file is made of: fixed-width fields, numbers written as text, the naming,
// and the Windows-1252 / CR LF line writer, also over a device that fails half-way.

#include "common/Erros.h"
#include "common/arquivos/ArquivoTextoAnsi.h"
#include "routing/ArquivoRemessa.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

TEST(FormataCampo, AlinhaPreencheECorta) {
    struct {
        QString texto;
        TipoCampo tipo;
        int largura;
        QString resultado;
    } casos[] = {
        {u"  ABC  "_s, TipoCampo::A, 5, u"ABC  "_s},
        {u"45"_s, TipoCampo::N, 8, u"00000045"_s},
        {u"1.50"_s, TipoCampo::N, 15, u"000000000001.50"_s},
        {u"1234567.89"_s, TipoCampo::N, 9, u"1234567.8"_s}, // too long: the last characters go
        {u"120.00"_s, TipoCampo::N, 5, u"120.0"_s},
        {u"Jose  Filhos"_s, TipoCampo::A, 30, u"Jose  Filhos                  "_s},
        {u"   "_s, TipoCampo::A, 3, u"   "_s},
        {u"   "_s, TipoCampo::N, 4, u"0000"_s},
        {QString(), TipoCampo::N, 16, u"0000000000000000"_s},
        {u"ABCDEF"_s, TipoCampo::A, 6, u"ABCDEF"_s},
    };
    for (const auto &c : casos)
        EXPECT_EQ(formataCampo(c.texto, c.tipo, c.largura), c.resultado) << c.texto.toStdString();
}

TEST(TextoDecimal, CasasFixasComPonto) {
    struct {
        QString exato;
        int casas;
        QString resultado;
    } casos[] = {
        {u"1234.5000"_s, 2, u"1234.50"_s},
        {u"0.5"_s, 2, u"0.50"_s}, // a digit before the point, not ".50"
        {u".5"_s, 3, u"0.500"_s},
        {u"12"_s, 2, u"12.00"_s},
        {u"0.005"_s, 2, u"0.01"_s}, // half away from zero, as the database rounds
        {u"-0.005"_s, 2, u"-0.01"_s},
        {u"2.0049"_s, 2, u"2.00"_s},
        {u"9.995"_s, 2, u"10.00"_s}, // the carry reaches the integer part
        {u"-0.004"_s, 2, u"0.00"_s}, // no "-0.00"
        {u"1500.5"_s, 0, u"1501"_s},
        {u"00012.3"_s, 1, u"12.3"_s},
        {u"1234567.885"_s, 2, u"1234567.89"_s},
        {u"1e-05"_s, 2, u"0.00"_s},
        {QString(), 2, QString()}, // null stays empty
    };
    for (const auto &c : casos)
        EXPECT_EQ(textoDecimal(c.exato, c.casas), c.resultado) << c.exato.toStdString();
    EXPECT_THROW(textoDecimal(u"12,5"_s, 2), Erro);
}

TEST(SomaDecimal, SomaExataDeQualquerEscala) {
    struct {
        std::vector<QString> parcelas;
        QString soma;
    } casos[] = {
        {{}, u"0"_s},
        {{u"130.6875"_s, u"12345"_s, u"29.332"_s}, u"12505.0195"_s},
        {{u"0.33333333333333333333"_s, u"0.33333333333333333333"_s, u"0.33333333333333333334"_s},
         u"1.00000000000000000000"_s},
        {{u"999.99"_s, u"0.01"_s}, u"1000.00"_s},
        {{u"10.5"_s, u"-12.25"_s}, u"-1.75"_s},
        {{u"-3"_s, u"3.000"_s}, u"0.000"_s},
        {{u"-0.5"_s, u"-0.25"_s, u"1"_s}, u"0.25"_s},
        {{u".5"_s, QString(), u"2"_s}, u"2.5"_s}, // a null adds nothing
        // past what one integer holds, on any side of the point, and back below it
        {{u"1.5"_s, u"999999999999999999999999999999999999"_s, u"-0.25"_s},
         u"1000000000000000000000000000000000000.25"_s},
        {{u"170141183460469231731687303715884105727"_s, u"1"_s,
          u"-170141183460469231731687303715884105728"_s},
         u"0"_s},
        {{u"-0.1"_s, u"0.000000000000000000000000000000000000001"_s},
         u"-0.099999999999999999999999999999999999999"_s},
        {{u"99999999999999999999999999999999999"_s, u"0.5"_s, u"0.0001"_s, u"-1"_s},
         u"99999999999999999999999999999999998.5001"_s},
    };
    for (const auto &c : casos) {
        SomaDecimal soma;
        for (const QString &p : c.parcelas)
            soma.soma(p);
        EXPECT_EQ(soma.texto(), c.soma) << c.soma.toStdString();
    }
    SomaDecimal invalida;
    EXPECT_THROW(invalida.soma(u"1,5"_s), Erro);
}

TEST(CaminhoArquivoRemessa, PastaNomeDataENumero) {
    const QDate data(2026, 12, 13);
    EXPECT_EQ(caminhoArquivoRemessa(u"/srv/exp"_s, u"REMESSA_CLIENTE"_s, data),
              u"/srv/exp/REMESSA_CLIENTE-13-12-2026.txt"_s);
    EXPECT_EQ(caminhoArquivoRemessa(u"/srv/exp/"_s, u"Pedido"_s, QDate(2026, 1, 5), 2),
              u"/srv/exp/Pedido-05-01-2026_2.txt"_s);
}

TEST(ArquivoTextoAnsi, Windows1252ComCrLf) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ArquivoTextoAnsi arquivo(buffer);
    arquivo.escreveLinha(u"Ação ç É ü € “x” – ™"_s);
    // Outside the code page: a CJK character and an emoji (two UTF-16 units) keep one byte per unit.
    arquivo.escreveLinha(u"a\u4E2Db\U0001F600c"_s);
    // A line break inside a value would split the record: it becomes a blank, the width stays.
    arquivo.escreveLinha(u"Rua A\r\nBloco\t2"_s);
    arquivo.escreveLinha(QString());
    arquivo.conclui();
    EXPECT_EQ(buffer.data(), QByteArray("A\xE7\xE3o \xE7 \xC9 \xFC \x80 \x93x\x94 \x96 \x99\r\n"
                                        "a?b??c\r\n"
                                        "Rua A  Bloco 2\r\n"
                                        "\r\n"));
}

// A device that takes `capacidade` bytes and then refuses, as a full disk does.
class DispositivoCheio : public QIODevice {
public:
    explicit DispositivoCheio(qint64 capacidade) : m_capacidade(capacidade) {}
    QByteArray gravado;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *dados, qint64 tamanho) override {
        if (gravado.size() + tamanho > m_capacidade) {
            setErrorString(u"Não há espaço disponível no dispositivo"_s);
            return -1;
        }
        gravado.append(dados, tamanho);
        return tamanho;
    }

private:
    qint64 m_capacidade;
};

TEST(ArquivoTextoAnsi, DispositivoQueFalhaNoMeio) {
    DispositivoCheio dispositivo(10);
    dispositivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    ArquivoTextoAnsi arquivo(dispositivo);
    arquivo.escreveLinha(u"linha1"_s);
    try {
        arquivo.escreveLinha(u"linha2"_s);
        FAIL() << "a gravação recusada passou em silêncio";
    } catch (const Erro &e) {
        EXPECT_EQ(e.mensagem(),
                  u"Não foi possível gravar no arquivo: Não há espaço disponível no dispositivo"_s);
    }
    EXPECT_EQ(dispositivo.gravado, QByteArray("linha1\r\n"));
}

} // namespace
