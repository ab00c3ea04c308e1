#pragma once

#include <cstddef>

// One thing the pair score counted: a feeling of one client meeting the
// other's own perk, or both clients' feelings about the same perk. The
// score of a fitting pair is 10 plus the points of all its hits, so a
// reason, a mark on a screen or a test can say exactly what moved it.
struct MatchHit {
  enum class Kind {
    FeelingMeetsPerk,  // an ideal, like, dislike or hate meeting the other's own perk
    SharedFeeling,     // the same feeling about one perk (shared dislikes and hates add too)
    OppositeFeelings,  // an ideal against a hate, or a like against a dislike
  };
  Kind kind = Kind::FeelingMeetsPerk;
  // Which of the pair holds the feeling: 0 for the first client, 1 for the
  // second; the other one holds the perk or the answering feeling.
  int holder = 0;
  size_t feeling = 0;  // the holder's feeling, by its place in perkAffinities
  size_t other = 0;    // the other's own perk (selfPerks) or feeling (perkAffinities), by place
  int points = 0;      // what it added; below 0 when it took points away
};
