/*
 * Reads one field out of a JSON reply and masks named fields in a JSON text. Both parse without
 * exceptions and walk the tree with their own stack instead of recursion. The lookup stops at its
 * first match, so it keeps positions to preserve member order; the masking visits the whole tree,
 * where order does not matter.
 */
#include "integration/LeitorJson.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

std::string paraAscii(const QString &texto) {
    std::string ascii;
    ascii.reserve(static_cast<size_t>(texto.size()));
    const QList<uint> pontos = texto.toUcs4();
    for (const uint c : pontos)
        ascii.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return ascii;
}

// A string is returned without its quotes; dump() would keep them and the escapes.
QString textoDoValor(const Json &valor) {
    if (valor.is_string())
        return QString::fromStdString(valor.get<std::string>());
    if (valor.is_null())
        return QString();
    return QString::fromStdString(valor.dump());
}

bool mesmoNome(const std::string &nome, const QString &campo) {
    return QString::fromStdString(nome).trimmed().compare(campo, Qt::CaseInsensitive) == 0;
}

} // namespace

QString getCamposJsonString(const QString &json, const QString &campo) {
    const Json raiz = Json::parse(paraAscii(json), nullptr, false);
    if (raiz.is_discarded() || !raiz.is_object())
        return QString();
    // Depth first without recursion, so a deeply nested reply cannot exhaust the stack: each level keeps
    // the object and the position of its next member.
    struct Nivel {
        const Json *objeto;
        Json::const_iterator proximo;
    };
    std::vector<Nivel> pilha{{&raiz, raiz.begin()}};
    while (!pilha.empty()) {
        Nivel &nivel = pilha.back();
        if (nivel.proximo == nivel.objeto->end()) {
            pilha.pop_back();
            continue;
        }
        // The position advances before a push: the parent then resumes after this member, and the
        // push may move the stack's storage, after which nivel can no longer be used.
        const auto membro = nivel.proximo++;
        const Json &valor = membro.value();
        if (valor.is_object()) {
            pilha.push_back({&valor, valor.begin()});
        } else if (valor.is_array()) {
            // Searching "id" in {"itens":[],"id":7} ends here with nothing, while
            // {"itens":[{"id":3}],"id":7} gives "3".
            if (valor.empty() || !valor.front().is_object())
                return QString();
            const Json &primeiro = valor.front();
            pilha.push_back({&primeiro, primeiro.begin()});
        } else if (mesmoNome(membro.key(), campo)) {
            return textoDoValor(valor);
        }
    }
    return QString();
}

QString mascaraCamposJson(const QString &json, const QStringList &campos) {
    Json raiz = Json::parse(json.toStdString(), nullptr, false);
    if (raiz.is_discarded())
        return json;
    std::vector<Json *> pendentes{&raiz};
    while (!pendentes.empty()) {
        Json *atual = pendentes.back();
        pendentes.pop_back();
        if (atual->is_object()) {
            for (auto membro = atual->begin(); membro != atual->end(); ++membro) {
                // A matching member is replaced whole, even when it is an object or an array, so
                // nothing beneath it needs a visit.
                if (campos.contains(QString::fromStdString(membro.key()).trimmed(), Qt::CaseInsensitive))
                    membro.value() = "****";
                else
                    pendentes.push_back(&membro.value());
            }
        } else if (atual->is_array()) {
            for (Json &elemento : *atual)
                pendentes.push_back(&elemento);
        }
    }
    // The text comes back compact, without the original spacing. The replace handler substitutes
    // invalid UTF-8 where the default one would throw.
    return QString::fromStdString(raiz.dump(-1, ' ', false, Json::error_handler_t::replace));
}
