/*
 * Carries a writer run from reading the server's date to the closing message, and makes the
 * fields, decimal texts and exact sums its lines are built from. geraArquivoRemessa creates a
 * GeracaoRemessa, lets the writer's body create files and write lines through it, then completes
 * the files and collects their paths. The bytes go to the export batch when there is one, else to
 * a device the context supplies, else to an ArquivoSeguro that gets its final name at the end.
 * Decimals are worked on as digits or 128-bit integers; only a text with an exponent passes
 * through a double.
 */
#include "routing/ArquivoRemessa.h"

#include "common/arquivos/ArquivoSeguro.h"
#include "common/arquivos/LoteArquivos.h"

#include "common/Erros.h"
#include "common/Interacao.h"
#include "common/arquivos/ArquivoTextoAnsi.h"
#include "common/bd/RotinasBanco.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

// With a width of 5, "12" becomes "12   " as A and "00012" as N.
QString formataCampo(const QString &texto, TipoCampo tipo, int largura) {
    const QString t = texto.trimmed();
    if (t.size() >= largura)
        return t.left(largura);
    return tipo == TipoCampo::A ? t.leftJustified(largura, u' ') : t.rightJustified(largura, u'0');
}

namespace {
// Only ASCII digits pass, because the sums later subtract '0' from each one. An empty text passes
// too, so callers must check apart that the integer part and the decimals are not both empty.
bool soDigitos(QStringView t) {
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}
bool soZeros(QStringView t) {
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c == u'0'; });
}
} // namespace

// Splits the text into sign, integer digits and decimals, keeps `casas` decimals and rounds on the
// digits: "1234.5650" with 2 decimals keeps 123456, sees the next digit 5, gets 123457 and writes
// "1234.57".
QString textoDecimal(const QString &exato, int casas) {
    const QStringView completo = QStringView(exato).trimmed();
    if (completo.isEmpty())
        return QString();
    QStringView t = completo;
    const bool negativo = t.front() == u'-';
    if (negativo || t.front() == u'+')
        t = t.mid(1);
    const qsizetype ponto = t.indexOf(u'.');
    QStringView inteira = ponto < 0 ? t : t.left(ponto);
    const QStringView fracao = ponto < 0 ? QStringView() : t.mid(ponto + 1);
    // A missing side of the point is accepted (".5", "5."), but not both sides missing.
    if (!soDigitos(inteira) || !soDigitos(fracao) || (inteira.isEmpty() && fracao.isEmpty())) {
        // only a floating-point column gives an exponent; its digits are as exact as they will get
        bool ok = false;
        const double v = completo.toDouble(&ok);
        if (!ok || !(completo.contains(u'e') || completo.contains(u'E')))
            throw Erro(u"Valor numérico inválido: "_s + exato);
        // The 'f' format has no exponent, so this calls itself only once. The six extra decimals
        // leave the rounding to the digit code below.
        return textoDecimal(QString::number(v, 'f', casas + 6), casas);
    }
    // Taken before the zeros are stripped, because the shortcut below returns the original text:
    // "007.50" must not go out as it came. The shortcut's length test likewise rules out
    // surrounding blanks and a "+".
    const bool semZerosAEsquerda = inteira.size() <= 1 || inteira.front() != u'0';
    while (inteira.size() > 1 && inteira.front() == u'0')
        inteira = inteira.mid(1);

    // Already as the file shows it: no copy.
    if (fracao.size() == casas && (casas > 0 || ponto < 0) && semZerosAEsquerda && !inteira.isEmpty() &&
        t.size() == exato.size() - negativo && !(negativo && soZeros(inteira) && soZeros(fracao)))
        return exato;

    // The digits kept, rounded half away from zero on the digits themselves; the text is made once.
    QVarLengthArray<char16_t, 64> digitos;
    digitos.append(inteira.utf16(), inteira.size());
    digitos.append(fracao.utf16(), std::min<qsizetype>(fracao.size(), casas));
    for (qsizetype k = fracao.size(); k < casas; ++k)
        digitos.append(u'0');
    // The first dropped digit alone decides. A carry runs left through the nines and may add a
    // digit: "9.996" with 2 decimals keeps 999, turns it into 000 and puts a 1 in front, giving
    // "10.00".
    if (fracao.size() > casas && fracao.at(casas) >= u'5') {
        qsizetype i = digitos.size() - 1;
        while (i >= 0 && digitos[i] == u'9')
            digitos[i--] = u'0';
        if (i < 0)
            digitos.insert(digitos.begin(), u'1');
        else
            ++digitos[i];
    }
    // Counted from the end and after the carry, since the carry may have lengthened the integer
    // part. It is 0 for a text such as ".5", which then gets its "0" below.
    const qsizetype fimInteira = digitos.size() - casas;
    qsizetype zeros = 0;
    while (zeros < fimInteira - 1 && digitos[zeros] == u'0')
        ++zeros;
    const QStringView todos(digitos.constData(), digitos.size());
    QVarLengthArray<char16_t, 68> texto;
    // The sign is decided on the rounded digits, so "-0.004" with 2 decimals becomes "0.00".
    if (negativo && !soZeros(todos))
        texto.append(u'-');
    if (fimInteira > 0)
        texto.append(todos.utf16() + zeros, fimInteira - zeros);
    else
        texto.append(u'0');
    if (casas > 0) {
        texto.append(u'.');
        texto.append(todos.utf16() + fimInteira, casas);
    }
    return QString(reinterpret_cast<const QChar *>(texto.constData()), texto.size());
}

namespace {
// Leading zeros are skipped so that the longer number is the larger, and with equal lengths the
// text order is the numeric order: "0950" against "1000" is 3 digits against 4. The min turns "no
// other digit found" into a length of 0, so zeros of any length compare equal.
int comparaMagnitudes(const std::string &a, const std::string &b) {
    const auto inicioA = std::min(a.find_first_not_of('0'), a.size());
    const auto inicioB = std::min(b.find_first_not_of('0'), b.size());
    const auto tamanhoA = a.size() - inicioA, tamanhoB = b.size() - inicioB;
    if (tamanhoA != tamanhoB)
        return tamanhoA < tamanhoB ? -1 : 1;
    return a.compare(inicioA, tamanhoA, b, inicioB, tamanhoB);
}

// a += b, or a -= b when a >= b; both digit strings of the same scale.
void combinaMagnitudes(std::string &a, const std::string &b, bool subtrai) {
    // The loop walks b's digits from the right inside a, so a must be at least as long.
    if (a.size() < b.size())
        a.insert(0, b.size() - a.size(), '0');
    int transporte = 0;
    // Past b's last digit only a pending carry or borrow keeps the loop going. "100" less "1"
    // leaves "099"; soma strips the leading zeros afterwards.
    for (size_t i = 0; i < a.size() && (i < b.size() || transporte); ++i) {
        char &da = a[a.size() - 1 - i];
        const int db = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        int d = subtrai ? (da - '0') - db - transporte : (da - '0') + db + transporte;
        transporte = subtrai ? d < 0 : d > 9;
        d += subtrai ? (d < 0 ? 10 : 0) : (d > 9 ? -10 : 0);
        da = static_cast<char>('0' + d);
    }
    if (transporte) // only an addition carries past the first digit (a >= b for a subtraction)
        a.insert(a.begin(), '1');
}

// The digits of a magnitude, most significant first ("0" for zero).
std::string digitosDe(unsigned __int128 magnitude) {
    std::string d;
    // the 128-bit division is a call into the compiler's runtime: only for digits past 64 bits
    while (magnitude > std::numeric_limits<quint64>::max()) {
        d += static_cast<char>('0' + static_cast<int>(magnitude % 10));
        magnitude /= 10;
    }
    auto m = static_cast<quint64>(magnitude);
    // Runs at least once, so that zero still yields a digit.
    do {
        d += static_cast<char>('0' + static_cast<int>(m % 10));
        m /= 10;
    } while (m != 0);
    std::reverse(d.begin(), d.end());
    return d;
}

// Converted to unsigned before the sign is changed: the lowest __int128 has no positive
// counterpart in the signed type, and negating it there would overflow.
unsigned __int128 magnitudeDe(__int128 v) {
    return v < 0 ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
}
} // namespace

bool SomaDecimal::somaEscalada(bool negativo, QStringView inteira, QStringView fracao) {
    const qsizetype casas = std::max(fracao.size(), m_casas);
    // a value of up to 36 digits cannot overflow the integer (2^127 has 39)
    if (inteira.size() + casas > 36)
        return false;
    __int128 valor = 0;
    for (const QChar c : inteira)
        valor = valor * 10 + (c.unicode() - u'0');
    for (const QChar c : fracao)
        valor = valor * 10 + (c.unicode() - u'0');
    for (qsizetype k = fracao.size(); k < casas; ++k)
        valor *= 10;
    // Scaled and added in a local copy; the members change only after both overflow checks have
    // passed.
    __int128 soma = m_escalado;
    for (qsizetype k = m_casas; k < casas; ++k)
        if (__builtin_mul_overflow(soma, 10, &soma))
            return false;
    if (__builtin_add_overflow(soma, negativo ? -valor : valor, &soma))
        return false;
    m_escalado = soma;
    m_casas = casas;
    return true;
}

// One way: from here on soma works only on the digits. m_casas stays as it is, because the digits
// keep the integer's scale.
void SomaDecimal::passaADigitos() {
    m_porDigitos = true;
    m_negativo = m_escalado < 0;
    m_digitos = digitosDe(magnitudeDe(m_escalado));
}

// Tries the integer sum first and, the first time it does not fit, changes over to digits and adds
// this same value there.
void SomaDecimal::soma(QStringView exato) {
    QStringView t = exato.trimmed();
    if (t.isEmpty())
        return;
    const bool negativo = t.front() == u'-';
    if (negativo || t.front() == u'+')
        t = t.mid(1);
    const qsizetype ponto = t.indexOf(u'.');
    const QStringView inteira = ponto < 0 ? t : t.left(ponto);
    const QStringView fracao = ponto < 0 ? QStringView() : t.mid(ponto + 1);
    // Checked before anything is changed, so a refused text leaves the sum as it was. An exponent
    // is refused here, unlike in textoDecimal.
    if (!soDigitos(inteira) || !soDigitos(fracao) || (inteira.isEmpty() && fracao.isEmpty()))
        throw Erro(u"Valor numérico inválido: "_s + exato.toString());
    if (!m_porDigitos) {
        if (somaEscalada(negativo, inteira, fracao))
            return;
        passaADigitos();
    }

    // the value's digits in a buffer the sum keeps, so that adding an item allocates nothing
    std::string &valor = m_valor;
    valor.clear();
    for (const QChar c : inteira)
        valor += static_cast<char>(c.unicode());
    for (const QChar c : fracao)
        valor += static_cast<char>(c.unicode());
    // Both digit strings need the same scale before they are combined, so the one with fewer
    // decimals gets zeros at its end: a sum of "1250" with 2 decimals becomes "12500" to receive
    // "0.125".
    if (fracao.size() > m_casas) {
        m_digitos.append(fracao.size() - m_casas, '0');
        m_casas = fracao.size();
    } else {
        valor.append(m_casas - fracao.size(), '0');
    }

    // Equal signs add. Otherwise the smaller magnitude is taken from the larger, whose sign stays:
    // a sum of 5 receiving -8 computes 8 - 5 = 3 in `valor`, swaps it in and turns negative.
    if (negativo == m_negativo) {
        combinaMagnitudes(m_digitos, valor, false);
    } else if (comparaMagnitudes(m_digitos, valor) >= 0) {
        combinaMagnitudes(m_digitos, valor, true);
    } else {
        combinaMagnitudes(valor, m_digitos, true);
        m_digitos.swap(valor);
        m_negativo = negativo;
    }
    // Keeps the digits without leading zeros, and zero as a positive "0", so that texto never
    // writes "-0".
    const auto primeiro = m_digitos.find_first_not_of('0');
    if (primeiro == std::string::npos) {
        m_digitos.assign(1, '0');
        m_negativo = false;
    } else {
        m_digitos.erase(0, primeiro);
    }
}

QString SomaDecimal::texto() const {
    const bool negativo = m_porDigitos ? m_negativo : m_escalado < 0;
    std::string d = m_porDigitos ? m_digitos : digitosDe(magnitudeDe(m_escalado));
    // Leaves at least one digit before the point: "5" with 2 decimals is padded to "005" and
    // written "0.05".
    if (static_cast<qsizetype>(d.size()) <= m_casas)
        d.insert(0, m_casas + 1 - d.size(), '0');
    QString r;
    if (negativo)
        r += u'-';
    r += QLatin1String(d.data(), static_cast<qsizetype>(d.size()) - m_casas);
    if (m_casas > 0)
        r += u'.' + QLatin1String(d.data() + d.size() - m_casas, m_casas);
    return r;
}

QString caminhoArquivoRemessa(const QString &pasta, const QString &nomeBase, const QDate &data, int numero) {
    QString nome = nomeBase + u'-' + data.toString(u"dd-MM-yyyy"_s);
    if (numero > 0)
        nome += u'_' + QString::number(numero);
    return QDir::toNativeSeparators(QDir(pasta).filePath(nome + u".txt"_s));
}

void criaPastaExportacao(const QString &pasta) {
    // mkpath also succeeds when the folder is already there, so calling this for each file does no
    // harm.
    if (!QDir().mkpath(pasta))
        throw Erro(u"Não foi possível criar a pasta %1."_s.arg(QDir::toNativeSeparators(pasta)));
}

// One file of the run. At most one of `seguro` and `doLote` is set, and `texto` is declared after
// them so that it is destroyed before the device it writes to.
struct GeracaoRemessa::Arquivo {
    QString caminho;
    std::unique_ptr<ArquivoSeguro> seguro; // unset when the context gives the device
    std::unique_ptr<QFile> doLote;         // the bytes of a file of the export run's batch
    std::unique_ptr<ArquivoTextoAnsi> texto;
    std::function<QString(int)> nome; // the name with its "_n" number
};

GeracaoRemessa::GeracaoRemessa(const ContextoRemessa &contexto) : m_contexto(contexto) {}

// Defined here because the vector of unique_ptr needs the complete Arquivo to destroy its
// elements.
GeracaoRemessa::~GeracaoRemessa() = default;

// The reference returned stays valid when more files are created, since the text object lives on
// the heap and not in the vector itself.
ArquivoTextoAnsi &GeracaoRemessa::criaArquivo(const QString &nomeBase) {
    const QString &pasta = m_contexto.pasta;
    // An empty folder would silently mean the program's working folder.
    if (pasta.trimmed().isEmpty())
        throw Erro(u"A pasta de exportação não foi informada."_s);
    criaPastaExportacao(pasta);
    leDataServidor();
    auto novo = std::make_unique<Arquivo>();
    // Folder, base name and date are captured by value: the function is called again in
    // concluiArquivos, long after this call has returned.
    novo->nome = [pasta, nomeBase, data = m_data](int numero) {
        return caminhoArquivoRemessa(pasta, nomeBase, data, numero);
    };
    // The batch takes precedence: with one set, `destino` is not consulted.
    if (m_contexto.lote) {
        // The batch holds the name from here on, and the bytes wait under its temporary name.
        const LoteArquivos::Arquivo reservado = m_contexto.lote->reserva(novo->nome);
        novo->caminho = QDir::toNativeSeparators(reservado.final);
        novo->doLote = reservado.abre();
        m_arquivos.push_back(std::move(novo));
        Arquivo &arquivo = *m_arquivos.back();
        arquivo.texto = std::make_unique<ArquivoTextoAnsi>(*arquivo.doLote, arquivo.caminho);
        return *arquivo.texto;
    }
    int numero = 0;
    // Number 0 is the name without a suffix, so the first free one is taken: with the plain name
    // and "_1" present, this stops at 2.
    while (QFileInfo::exists(novo->nome(numero)))
        ++numero;
    // The name is fixed from here on: the writer hands it back even when the file cannot be made.
    novo->caminho = novo->nome(numero);
    m_arquivos.push_back(std::move(novo));
    Arquivo &arquivo = *m_arquivos.back();
    QIODevice *dispositivo;
    // The device is borrowed and not owned here; it must live until the text is finished in
    // concluiArquivos.
    if (m_contexto.destino) {
        dispositivo = &m_contexto.destino(arquivo.caminho);
    } else {
        arquivo.seguro = std::make_unique<ArquivoSeguro>(pasta);
        dispositivo = &arquivo.seguro->dispositivo();
    }
    arquivo.texto = std::make_unique<ArquivoTextoAnsi>(*dispositivo, arquivo.caminho);
    return *arquivo.texto;
}

void GeracaoRemessa::leDataServidor() {
    // An invalid date means "not read yet". Once read it is kept, so files created on both sides
    // of midnight carry the same date.
    if (!m_data.isValid())
        m_data = DataHoraServidor(m_contexto.banco).date();
}

QString GeracaoRemessa::caminho(int i) const {
    return i < static_cast<int>(m_arquivos.size()) ? m_arquivos[i]->caminho : QString();
}

QStringList GeracaoRemessa::caminhos() const {
    QStringList todos;
    for (const auto &a : m_arquivos)
        todos << a->caminho;
    return todos;
}

void GeracaoRemessa::iniciaProgresso(int total) {
    // Built once, so the label keeps showing the first file even when the body creates others.
    m_rotulo = u"Gerando arquivo "_s + caminho() + u"..."_s;
    m_total = total;
    m_posicao = 0;
    m_contexto.interacao.progresso(0, m_total, m_rotulo);
}

void GeracaoRemessa::avancaProgresso() {
    m_contexto.interacao.progresso(++m_posicao, m_total, m_rotulo);
}

// Two passes on purpose: every text is finished before the first file takes its name, so a failed
// write in a later file does not leave an earlier one under its final name.
void GeracaoRemessa::concluiArquivos() {
    for (auto &a : m_arquivos)
        a->texto->conclui();
    for (auto &a : m_arquivos)
        if (a->seguro)
            a->caminho = a->seguro->conclui(a->nome);
}

// Turns an Erro or a std::exception from any step of the run into the result's failure text;
// anything else thrown goes on to the caller.
ResultadoRemessa geraArquivoRemessa(const ContextoRemessa &contexto, const QString &textoFalha,
                                    const ConclusaoRemessa &conclusao,
                                    const std::function<void(GeracaoRemessa &)> &corpo) {
    Interacao &interacao = contexto.interacao;
    ResultadoRemessa resultado;
    {
        GeracaoRemessa geracao(contexto);
        try {
            interacao.progresso(0, 0, u"..."_s);
            // The date of the names is read before the body's queries: a query read row by row must not
            // see another statement run before it is read to its end.
            geracao.leDataServidor();
            corpo(geracao);
            geracao.concluiArquivos();
        } catch (const Erro &e) {
            resultado.falha = textoFalha + e.mensagem();
        } catch (const std::exception &e) {
            resultado.falha = textoFalha + QString::fromUtf8(e.what());
        }
        // Read after concluiArquivos, which may change the paths, and before `geracao` is
        // destroyed. It runs after a failure too.
        resultado.arquivos = geracao.caminhos();
    } // a file not completed is removed here, before the user is told
    if (!resultado.gravado()) {
        interacao.ocultaProgresso();
        interacao.erro(resultado.falha);
        return resultado;
    }
    // On success the display is hidden only if the writer asks for it, whereas a failure hides it
    // regardless.
    if (conclusao.ocultaProgresso)
        interacao.ocultaProgresso();
    if (!conclusao.mensagem.isEmpty()) {
        // An export's files are not under their names yet: the message waits until they are.
        if (contexto.lote)
            contexto.lote->mensagens << conclusao.mensagem;
        else
            interacao.informacao(conclusao.mensagem);
    }
    return resultado;
}

namespace FalhaRemessa {
// These texts end in a colon and a blank because the error's own text is appended directly. They
// must not be empty: gravado() tells a failure by a text being there, even if the error brings
// none.
QString clientes() {
    return u"Não foi possível gerar o arquivo de remessa para clientes! \rOcorreu o seguinte erro: "_s;
}
QString produtos() {
    return u"Não foi possível gerar o arquivo de remessa para produtos! \rOcorreu o seguinte erro: "_s;
}
QString pedidos() {
    return u"Não foi possível gerar o arquivo de remessa para pedidos! \rOcorreu o seguinte erro: "_s;
}
QString veiculos() {
    return u"Não foi possível gerar o arquivo de remessa para veículos! \rOcorreu o seguinte erro: "_s;
}
} // namespace FalhaRemessa
