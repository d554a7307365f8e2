#pragma once

#include "Roteirizador.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

class QIODevice;

// A file the planner cannot read, or a route its return file cannot hold: the text names the line or the
// route and what is wrong with it.
class FalhaArquivo : public std::runtime_error {
public:
    explicit FalhaArquivo(const QString &texto) : std::runtime_error(texto.toStdString()) {}
};

// The lines of a file "Gerar" wrote (Windows-1252, CR LF), without their line ends.
QStringList linhasDoArquivo(QIODevice &origem);

// A decimal number written with "." or "," as decimal separator; nothing for any other text.
std::optional<double> numeroDecimal(QString texto);

// Raises FalhaArquivo naming the file, the line and what is wrong with it.
[[noreturn]] void falhaNaLinha(const QString &arquivo, int linha, const QString &motivo);

// One of the files "Gerar" writes into the company's export folder, named base-dd-mm-yyyy.txt, or
// base-dd-mm-yyyy_n.txt for the n-th repeated run of the same day.
struct ArquivoDoDia {
    QString caminho;
    QDate data;
    int repeticao = 0; // the "_n" of the name, 0 without one
};

// The latest of the base's files in the folder: latest day of the name, then highest "_n". The name is
// what "Gerar" orders its runs by; modification times do not survive a copy of the folder.
std::optional<ArquivoDoDia> arquivoMaisRecente(const QDir &pasta, const QString &nomeBase);

// The orders of an order file, one a line, each read by leLinha, which raises FalhaArquivo for a line it
// cannot read. An order number repeated in the file is kept once and named in avisos.
std::vector<PedidoRoteirizavel>
lePedidos(QIODevice &origem, QStringList &avisos,
          const std::function<PedidoRoteirizavel(const QString &linha, int numeroLinha)> &leLinha);

// An order number as the order files write it, up to 15 digits; FalhaArquivo for anything else.
qint64 numeroPedido(const QString &texto, int linha);

// The order file ("Pedido"): SEQUENCIAL_PEDIDO;CODIGO_CLIENTE;CODIGO_REPRESENTANTE;NOME_REPRESENTANTE;
// TOTAL_PESO;PESO_CCO;TOTAL_QTDE, weights with "," as decimal separator. Orders come back without
// coordinates; an order number repeated in the file is kept once and named in avisos.
std::vector<PedidoRoteirizavel> lePedidosRoadnet(QIODevice &origem, QStringList &avisos);

// The client file ("REMESSA_CLIENTE", the same lines for Roadnet and PathFind): 237-character lines,
// LATITUDE at column 194 and LONGITUDE at column 205, ten characters each, "," (Roadnet) or "." (PathFind)
// as decimal separator. A client with several delivery places has several lines: the first line with
// usable coordinates places it.
QHash<QString, Coordenada> leClientesRoadnet(QIODevice &origem);

// Coordinates as the ERP and its files write them, "." or "," as decimal separator. Blank, out of range
// and 0,0 (a place never geocoded) are not usable.
std::optional<Coordenada> coordenada(const QString &latitude, const QString &longitude);

// The return file the route import reads: one line per stop, plate;distance km;sequence;yyyy-mm-dd;
// order;route number, ASCII with CR LF.
QByteArray retornoRoadnet(const std::vector<RotaPlanejada> &rotas, const QDate &data);

// A return file's bytes: plates, numbers and codes are ASCII; anything else, which would be a plate the
// fleet register cannot hold, is written as "?".
QByteArray textoAscii(const QString &texto);

// RETORNO-dd-mm-yyyy.txt in the folder, or the first free RETORNO-dd-mm-yyyy_n.txt, so that a run never
// writes over a return file that may already have been imported.
QString nomeRetornoLivre(const QDir &pasta, const QDate &data);
