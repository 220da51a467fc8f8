#pragma once

#include "pricing/core/call_price.h"
#include "pricing/core/tariff_list.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <vector>

// How one call was priced, step by step, for the explanation of a call.
struct PricingTrace {
    enum class Stop {
        None,           // priced
        Duration,       // the duration is not a time of day
        Classification, // no prefix and not a local number
        NoFee,          // neither the class nor an area entry gives a fee
    };
    int set = 0;            // index of the tariff set in the snapshot
    double minutes = 0;     // of a valid duration
    int individual = -1;    // the number entry that priced the call
    int skippedNumber = -1; // a number entry without any fee, passed over
    QChar numberClass;      // K, T or H as the classification ended; null when none
    QString prefix;         // the international or long-distance prefix cut off
    QString rest;           // R: the rest of the number the areas are matched with
    QString className;      // nev2 of the class default (before the area search)
    double classRate = kNoFee;
    int entry = -1;        // the area or band entry that gave the fee
    int endingBand = -1;   // the band that ended the search, when it had no fee
    bool setupFee = false; // the call set-up fee was added
    Stop stop = Stop::None;
};

// The pricing of calls against one tariff snapshot, built once per run so
// that pricing a call costs the same whatever the number of tariff entries:
// per set a hash of the individual numbers, the area prefixes in a trie of
// their characters (each node knows its entries' positions in the tariff
// list, so the list order still decides), and at each node the time bands
// cut into sorted, non-overlapping spans of the day that each name the first
// band covering them, found by a binary search of the start time.
//
// It gives exactly what the linear HivasDija gives.
class TariffEngine {
public:
    explicit TariffEngine(TariffSnapshot snapshot);

    // The result of one call; the texts are owned by the engine.
    struct Price {
        double fee = kNotPricedFee;
        double rate = kNoFee;
        const QString* nev1 = nullptr;
        const QString* nev2 = nullptr;

        bool priced() const { return fee != kNotPricedFee; }
    };

    // trace, when given, receives the steps taken.
    Price price(QStringView eszk2, QStringView kezdido, QStringView hossz, const QString& hivottszam,
                PricingTrace* trace = nullptr) const;
    PricedCall priceCall(const CallToPrice& call, PricingTrace* trace = nullptr) const;

    const TariffSnapshot& snapshot() const { return m_snapshot; }

private:
    static constexpr int32_t kNone = INT32_MAX;

    // A comma-separated list read once: its non-empty items in order; none
    // for a blank list.
    struct PrefixList {
        std::vector<QString> items;
        explicit PrefixList(const QString& list = {});
        // ElohivoHossz for a number known not to be blank.
        int matchLength(QStringView number) const;
    };
    struct BandSpans {
        std::vector<QString> points; // the distinct Tol and Ig texts, sorted
        // The points as numbers hhmmss when all of them have the form
        // hh:mm:ss (in that form the order of the texts is that of the numbers).
        std::vector<int32_t> pointKeys;
        std::vector<int32_t> first; // per span (2 × points + 1): the first band covering it
        // The list position of the first band covering the time (timeKey its
        // number, or -1); kNone when none does.
        int32_t firstCovering(QStringView time, int32_t timeKey) const;
    };
    struct Node {
        std::array<int32_t, 10> digit;                   // child per digit, -1 for none
        std::vector<std::pair<char16_t, int32_t>> other; // children for other characters
        std::vector<int32_t> areas;                      // area entries with a fee, ascending list positions
        std::vector<int32_t> bands;                      // building only: the band entries of this prefix
        int32_t spans = -1;                              // index into BandSpans
        Node() { digit.fill(-1); }
    };
    struct SetIndex {
        PrefixList klf, tav, helyi, djm, mob;
        std::array<PrefixList, 3> tv, kf;
        QHash<QString, int32_t> numbers; // first number entry per number
        std::vector<Node> nodes;         // the trie; nodes[0] is the empty prefix
        std::vector<BandSpans> spans;
        QString nev1Flat, nev1PerMinute, nev1Default, nev1Area, nev1Band;
    };

    void buildSet(int set);
    static int32_t child(const Node& node, QChar c)
    {
        const char16_t code = c.unicode();
        if (code >= u'0' && code <= u'9')
            return node.digit[code - u'0'];
        for (const auto& [character, next] : node.other) {
            if (character == code)
                return next;
        }
        return -1;
    }
    static int32_t addChild(SetIndex& index, int32_t node, QChar c);
    void finishSpans(SetIndex& index, Node& node);
    Price priceInSet(const SetIndex& index, const TariffParameters& p, QStringView kezdido, double minutes,
                     const QString& hivottszam, PricingTrace* trace) const;
    void searchAreas(const SetIndex& index, QStringView r, QStringView kezdido, int32_t& area,
                     int32_t& band) const;
    // hh:mm:ss as the number hhmmss; -1 for any other text.
    static int32_t timeKey(QStringView time);

    TariffSnapshot m_snapshot;
    std::vector<SetIndex> m_sets;
    std::vector<QString> m_entryNames; // nev2 of each area, band and number entry
};
