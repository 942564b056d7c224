#pragma once

#include <cstddef>
#include <string>

namespace veltrum::discovery {

// The byte loops under the text search, thirty-two or sixteen bytes a step
// where the processor allows it (AVX2 where present, else SSE2, part of
// every x86-64).

// How many '\n' the bytes hold.
size_t countLineBreaks(const char *data, size_t size);

// A letter whose other case is an ASCII letter alone: "k" and "s" are not
// (KELVIN SIGN, LONG S fold to them), so a case-blind search cannot look for
// them byte by byte.
bool foldsWithinAscii(char c);

// Finds where a needle may start by three of its bytes at their distances:
// the three that are rarest in code, so that in source text few places pass
// and each step looks at sixteen of them. Case-blind, a letter is matched in
// either case; bytes that cannot be compared that way are not used, and a
// needle with none usable cannot be scanned for (usable() is false). A
// place found is a candidate: the needle still has to be compared there.
class NeedleScan
{
public:
    NeedleScan(const std::string &needle, bool caseBlind);

    bool usable() const { return m_probes[0].at != kNone; }

    // The offset within the needle of a byte that was checked: a candidate's
    // line holds this byte even when the rest of the needle is not compared.
    size_t anchor() const { return m_probes[0].at; }

    // The first candidate start at or after from, or kNone.
    size_t next(const char *data, size_t size, size_t from) const;

    static constexpr size_t kNone = size_t(-1);

private:
    struct Probe
    {
        size_t at = kNone;
        char byte = 0;       // lower case when folded
        bool folded = false; // compared with the 0x20 bit set
    };

    static constexpr size_t kProbes = 3;

    static bool matches(char c, const Probe &probe);
    bool matchesAt(const char *start) const;
    size_t nextAvx2(const char *data, size_t last, size_t &at) const;

    Probe m_probes[kProbes];   // rarest first; all at == kNone when none is usable
    size_t m_usableBytes = 0;
    size_t m_length = 0;
};

} // namespace veltrum::discovery
