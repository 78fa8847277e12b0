// Prints, per page asset, the median time to decompress and return it through the serving rules,
// and the ratio of compressed to plain size.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/assets.hpp"

// Rounds come from the first argument and are at least 1, since a non-number reads as 0; the
// default of 501 is odd, so index runden / 2 is the exact middle time.
int main(int argc, char** argv) {
    int runden = argc > 1 ? std::max(1, std::atoi(argv[1])) : 501;
    std::size_t summe_k = 0, summe_p = 0;
    std::printf("%-16s %10s %10s %7s %12s\n", "key", "plain", "brotli", "ratio", "median_us");
    for (const auto& e : qv::asset_tabelle()) {
        std::vector<double> zeiten;
        zeiten.reserve(runden);
        std::size_t kontrolle = 0;
        for (int i = 0; i < runden; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            qv::AssetAntwort a = qv::asset_liefern(e.schluessel);
            auto t1 = std::chrono::steady_clock::now();
            // Adding up the returned sizes checks every round and keeps each call's result in use.
            kontrolle += a.inhalt.size();
            zeiten.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
        // nth_element places the median at runden / 2 without sorting the rest; with 501 rounds
        // that is index 250.
        std::nth_element(zeiten.begin(), zeiten.begin() + runden / 2, zeiten.end());
        // Any round that returned a size other than the entry's plain size ends the run with 1.
        if (kontrolle != e.groesse * runden) return 1;
        summe_k += e.komprimiert.size();
        summe_p += e.groesse;
        // The key is printed with a precision because a string_view need not end in NUL; an empty
        // asset divides by 1.
        std::printf("%-16.*s %10zu %10zu %7.3f %12.1f\n", static_cast<int>(e.schluessel.size()), e.schluessel.data(),
                    e.groesse, e.komprimiert.size(), double(e.komprimiert.size()) / double(e.groesse ? e.groesse : 1),
                    zeiten[runden / 2]);
    }
    std::printf("%-16s %10zu %10zu %7.3f\n", "total", summe_p, summe_k,
                double(summe_k) / double(summe_p ? summe_p : 1));
    return 0;
}
