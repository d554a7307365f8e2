#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

// What a benchmark reports of its rounds: the median, and the fastest round.
inline double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double menor(const std::vector<double> &v) {
    return *std::min_element(v.begin(), v.end());
}

// libcurl's write callback of the bare request loops: appends what arrives to a std::string.
inline size_t guardaResposta(char *dados, size_t tamanho, size_t quantidade, void *destino) {
    static_cast<std::string *>(destino)->append(dados, tamanho * quantidade);
    return tamanho * quantidade;
}
