#include "QtParaGtest.h"
#include "common/web/ClienteHttp.h"
#include "integration/LeitorJson.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(LeitorJson, PrimeiroMembroDoNome) {
    struct Caso {
        QString json, campo, esperado;
    };
    const Caso casos[] = {
        {uR"({"data": {"id": 5}})"_s, u"id"_s, u"5"_s},                 // searched inside objects
        {uR"({"data": {"id": 5}})"_s, u"data"_s, QString()},            // an object is searched, not returned
        {uR"({"itens": [{"id": 1}, {"id": 2}]})"_s, u"id"_s, u"1"_s},   // first element of an array only
        {uR"({"itens": [{"x": 1}, {"id": 2}]})"_s, u"id"_s, QString()}, // ... never the second
        {uR"({"itens": [], "id": 7})"_s, u"id"_s, QString()},           // an empty array ends the search
        {uR"({"itens": [3, {"id": 1}], "id": 7})"_s, u"id"_s, QString()}, // so does a first non-object
        {uR"({"a": {"id": 1}, "id": 2})"_s, u"id"_s, u"1"_s},             // depth first, in member order
        {uR"({" ID ": "x"})"_s, u"id"_s, u"x"_s},                         // name trimmed, case ignored
        {uR"({"success": true})"_s, u"success"_s, u"true"_s},
        {uR"({"success": false})"_s, u"success"_s, u"false"_s},
        {uR"({"id": null})"_s, u"id"_s, QString()},
        {uR"({"v": 12.5, "n": -3})"_s, u"n"_s, u"-3"_s},
        {uR"({"cidade": "São Paulo"})"_s, u"cidade"_s, u"S?o Paulo"_s}, // 7-bit: non-ASCII becomes "?"
        {uR"({"nome": "😀"})"_s, u"nome"_s, u"?"_s},                     // one "?" per character
        {u"não é JSON"_s, u"id"_s, QString()},
        {uR"([{"id": 1}])"_s, u"id"_s, QString()}, // not an object
        {uR"({"id": 1)"_s, u"id"_s, QString()},    // cut short
        {QString(), u"id"_s, QString()},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(getCamposJsonString(c.json, c.campo), c.esperado) << c.json.toStdString();
}

TEST(LeitorJson, RespostaMuitoAninhadaNaoEsgotaAPilha) {
    QString json;
    for (int i = 0; i < 100000; ++i)
        json += uR"({"a":)"_s;
    json += u"1"_s + QString(100000, u'}');
    EXPECT_EQ(getCamposJsonString(json, u"a"_s), u"1"_s); // the innermost "a" is the first plain one
    QString aninhado;
    for (int i = 0; i < 20000; ++i)
        aninhado += uR"({"a":)"_s;
    aninhado += uR"({"id": 9})"_s + QString(20000, u'}');
    EXPECT_EQ(getCamposJsonString(aninhado, u"id"_s), u"9"_s);
}

TEST(LeitorJson, MascaraOsSegredosEmQualquerNivel) {
    const QString mascarado = mascaraCamposJson(
        uR"({"userCode":"ana","uuid":"s3nha","dados":[{"Access_Token":"tk"}],"token":{"a":1}})"_s,
        {u"uuid"_s, u"access_token"_s, u"token"_s});
    EXPECT_EQ(mascarado,
              uR"({"userCode":"ana","uuid":"****","dados":[{"Access_Token":"****"}],"token":"****"})"_s);
    EXPECT_EQ(mascaraCamposJson(u"sem json"_s, {u"uuid"_s}), u"sem json"_s);
}

TEST(Url, ValoresDosMarcadoresSaoCodificados) {
    EXPECT_EQ(substituiMarcadores(u"https://h/v/:id_viagem/x/:id_viagem"_s, {{u":id_viagem"_s, u"12"_s}}),
              u"https://h/v/12/x/12"_s);
    // The longer name first, so ":idRoute" is not read as ":id" followed by "Route".
    EXPECT_EQ(substituiMarcadores(u"https://h/:idRoute/:id"_s, {{u":id"_s, u"1"_s}, {u":idRoute"_s, u"2"_s}}),
              u"https://h/2/1"_s);
    // A value cannot leave its place in the URL.
    EXPECT_EQ(substituiMarcadores(u"https://h/r/:sigla?x=1"_s, {{u":sigla"_s, u"../admin?y=2#z :id"_s}}),
              u"https://h/r/..%2Fadmin%3Fy%3D2%23z%20%3Aid?x=1"_s);
    EXPECT_EQ(codificaUrl(u"São/1"_s), u"S%C3%A3o%2F1"_s);
}

} // namespace
