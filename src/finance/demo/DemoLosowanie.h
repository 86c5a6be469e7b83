#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// A small random generator of our own (splitmix64): the same seed gives the same demo facility
// on every machine and library, which the standard distributions do not promise.
class DemoRandom
{
public:
    explicit DemoRandom(quint64 ziarno) : m_stan(ziarno) { }

    quint64 nastepna()
    {
        quint64 z = (m_stan += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // An integer in [od, do_] (inclusive).
    int zakres(int od, int do_) { return od + int(nastepna() % quint64(do_ - od + 1)); }
    // True with the probability procent / 100.
    bool szansa(int procent) { return zakres(0, 99) < procent; }
    template<typename T>
    const T &wybierz(const QList<T> &lista)
    {
        return lista.at(zakres(0, int(lista.size()) - 1));
    }

private:
    quint64 m_stan;
};
