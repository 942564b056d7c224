#include "discovery/bytescan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELTRUM_HAVE_AVX2_PATH 1
#endif

namespace veltrum::discovery {

namespace {

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool isAsciiLetter(char c)
{
    const char lower = asciiLower(c);
    return lower >= 'a' && lower <= 'z';
}

// How often a byte turns up in a result folder (measured over the Java and
// smali of decompiled apps, most common first): 0 for the rare ones, larger
// for the common ones.
int commonness(char byte)
{
    static const char kByCommonness[] =
        " etianso\nrl/dvcgup;L,-.m0byf1hk()wjS>\"V:C2Ix{}3_4FMA=5$6P7KRBT89ED#Oq<NZz[XHUJG+]WQ'Y\\!&@?*%";
    const char *at = std::strchr(kByCommonness, byte);
    return byte != 0 && at ? int(sizeof kByCommonness - (at - kByCommonness)) : 0;
}


#if VELTRUM_HAVE_AVX2_PATH
// The same with thirty-two bytes a step, where the processor has AVX2 (most
// since 2013); chosen once, at run time, as the C library picks its memchr.
bool haveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

__attribute__((target("avx2"))) inline __m256i probeLanes32(const char *at, const __m256i &fold, const __m256i &byte)
{
    return _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(at)), fold), byte);
}

__attribute__((target("avx2"))) size_t countLineBreaksAvx2(const char *data, size_t size, size_t &i)
{
    size_t count = 0;
    const __m256i lineBreak = _mm256_set1_epi8('\n');
    while (size - i >= 32) {
        __m256i lanes = _mm256_setzero_si256();
        const size_t steps = std::min<size_t>((size - i) / 32, 255);
        for (size_t step = 0; step < steps; ++step, i += 32)
            lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + i)), lineBreak));
        const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
        count += size_t(_mm256_extract_epi64(sums, 0)) + size_t(_mm256_extract_epi64(sums, 1))
            + size_t(_mm256_extract_epi64(sums, 2)) + size_t(_mm256_extract_epi64(sums, 3));
    }
    return count;
}
#endif

} // namespace

size_t countLineBreaks(const char *data, size_t size)
{
    size_t count = 0;
    size_t i = 0;
#if VELTRUM_HAVE_AVX2_PATH
    if (haveAvx2())
        count += countLineBreaksAvx2(data, size, i);
#endif
#if defined(__SSE2__)
    // Each lane counts its line breaks down from zero (a match is -1); 255
    // steps cannot overflow a lane, then the lanes are summed.
    const __m128i lineBreak = _mm_set1_epi8('\n');
    while (size - i >= 16) {
        __m128i lanes = _mm_setzero_si128();
        const size_t steps = std::min<size_t>((size - i) / 16, 255);
        for (size_t step = 0; step < steps; ++step, i += 16)
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i)), lineBreak));
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += size_t(_mm_cvtsi128_si32(sums)) + size_t(_mm_extract_epi16(sums, 4));
    }
#else
    // Eight bytes at a time: a byte equal to '\n' becomes zero, and the
    // classic zero-byte test counts the zeros exactly.
    constexpr uint64_t ones = 0x0101010101010101ull;
    constexpr uint64_t lows = 0x7f7f7f7f7f7f7f7full;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, data + i, 8);
        const uint64_t x = word ^ (ones * '\n');
        const uint64_t zero = ~(((x & lows) + lows) | x | lows);
        count += size_t(((zero >> 7) * ones) >> 56);
    }
#endif
    for (; i < size; ++i)
        count += data[i] == '\n';
    return count;
}

bool foldsWithinAscii(char c)
{
    const char lower = asciiLower(c);
    return static_cast<unsigned char>(c) < 0x80 && lower != 'k' && lower != 's';
}

NeedleScan::NeedleScan(const std::string &needle, bool caseBlind)
    : m_length(needle.size())
{
    // The usable bytes, rarest first (the earlier of equals first).
    std::vector<std::pair<int, Probe>> usable;
    for (size_t i = 0; i < needle.size(); ++i) {
        const char c = needle[i];
        if (caseBlind && !foldsWithinAscii(c))
            continue;
        Probe probe;
        probe.at = i;
        probe.folded = caseBlind && isAsciiLetter(c);
        probe.byte = probe.folded ? asciiLower(c) : c;
        const int often = probe.folded ? std::max(commonness(probe.byte), commonness(char(probe.byte - 0x20)))
                                       : commonness(c);
        usable.emplace_back(often, probe);
    }
    std::stable_sort(usable.begin(), usable.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    m_usableBytes = usable.size();
    // A needle with fewer usable bytes checks its rarest again in the free
    // places: the loops then always compare three.
    for (size_t i = 0; i < kProbes && !usable.empty(); ++i)
        m_probes[i] = usable[std::min(i, usable.size() - 1)].second;
}

bool NeedleScan::matches(char c, const Probe &probe)
{
    return probe.folded ? char(c | 0x20) == probe.byte : c == probe.byte;
}

bool NeedleScan::matchesAt(const char *start) const
{
    for (const Probe &probe : m_probes) {
        if (!matches(start[probe.at], probe))
            return false;
    }
    return true;
}

size_t NeedleScan::next(const char *data, size_t size, size_t from) const
{
    if (!usable() || size < m_length || from > size - m_length)
        return kNone;
    const size_t last = size - m_length;   // the last start a needle fits at
    size_t at = from;
    const Probe &first = m_probes[0];
    if (m_usableBytes == 1 && !first.folded) {
        const void *found = std::memchr(data + at + first.at, first.byte, last - at + 1);
        return found ? size_t(static_cast<const char *>(found) - data) - first.at : kNone;
    }
#if VELTRUM_HAVE_AVX2_PATH
    if (haveAvx2()) {
        const size_t found = nextAvx2(data, last, at);
        if (found != kNone)
            return found;
    }
#endif
#if defined(__SSE2__)
    // Sixteen starts a step; the loads stay within the data since every probe
    // lies inside the needle. The probes are copied out of the object: the
    // compiler must assume the text could alias them.
    const char *at0 = data + m_probes[0].at;
    const char *at1 = data + m_probes[1].at;
    const char *at2 = data + m_probes[2].at;
    const __m128i byte0 = _mm_set1_epi8(m_probes[0].byte);
    const __m128i byte1 = _mm_set1_epi8(m_probes[1].byte);
    const __m128i byte2 = _mm_set1_epi8(m_probes[2].byte);
    const __m128i fold0 = _mm_set1_epi8(m_probes[0].folded ? 0x20 : 0);
    const __m128i fold1 = _mm_set1_epi8(m_probes[1].folded ? 0x20 : 0);
    const __m128i fold2 = _mm_set1_epi8(m_probes[2].folded ? 0x20 : 0);
    auto lanes = [](const char *p, const __m128i &fold, const __m128i &byte) {
        return _mm_cmpeq_epi8(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), fold), byte);
    };
    for (; at + 15 <= last; at += 16) {
        const __m128i all = _mm_and_si128(_mm_and_si128(lanes(at0 + at, fold0, byte0), lanes(at1 + at, fold1, byte1)),
                                          lanes(at2 + at, fold2, byte2));
        if (const int mask = _mm_movemask_epi8(all))
            return at + size_t(__builtin_ctz(unsigned(mask)));
    }
#endif
    for (; at <= last; ++at) {
        if (matchesAt(data + at))
            return at;
    }
    return kNone;
}

#if VELTRUM_HAVE_AVX2_PATH
// Thirty-two starts a step while that many fit before last; at is left
// where the narrower loops go on when nothing was found.
__attribute__((target("avx2"))) size_t NeedleScan::nextAvx2(const char *data, size_t last, size_t &at) const
{
    const char *at0 = data + m_probes[0].at;
    const char *at1 = data + m_probes[1].at;
    const char *at2 = data + m_probes[2].at;
    const __m256i byte0 = _mm256_set1_epi8(m_probes[0].byte);
    const __m256i byte1 = _mm256_set1_epi8(m_probes[1].byte);
    const __m256i byte2 = _mm256_set1_epi8(m_probes[2].byte);
    const __m256i fold0 = _mm256_set1_epi8(m_probes[0].folded ? 0x20 : 0);
    const __m256i fold1 = _mm256_set1_epi8(m_probes[1].folded ? 0x20 : 0);
    const __m256i fold2 = _mm256_set1_epi8(m_probes[2].folded ? 0x20 : 0);
    size_t i = at;
    for (; i + 31 <= last; i += 32) {
        const __m256i all = _mm256_and_si256(_mm256_and_si256(probeLanes32(at0 + i, fold0, byte0), probeLanes32(at1 + i, fold1, byte1)),
                                             probeLanes32(at2 + i, fold2, byte2));
        if (const unsigned mask = unsigned(_mm256_movemask_epi8(all))) {
            at = i;
            return i + size_t(__builtin_ctz(mask));
        }
    }
    at = i;
    return kNone;
}
#endif

} // namespace veltrum::discovery
