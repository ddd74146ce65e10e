#pragma once
// The phrase of a forms search as the index makes it: for each of its words
// the forms of the text that stand for it. A word stands for its lemmas:
// those the index gives the form typed, and the word itself when it is a
// lemma; its forms are every form of those lemmas, but for a reading that a
// rule leaves out (a verb's imperative that is also a noun), which is left
// out unless it is the form typed. A word that gets no lemma is searched as
// itself.

#include <string>
#include <string_view>
#include <vector>

#include "search/forms_index.h"

struct QueryWord {
    std::string typed;                 // as the phrase holds it
    std::string lower;                 // its small letters
    bool known = false;                // the index gives it a lemma
    std::vector<std::string> lemmas;   // in byte order; empty when not known
    // The forms a word of the text must have, in small letters and in byte
    // order: the lemmas' forms, or the word itself when it is not known.
    std::vector<std::string> forms;
    std::vector<bool> homograph;       // forms[i] is also a form of a lemma not among lemmas
    std::vector<std::string> leftOut;  // the lemmas' forms that a rule leaves out, in byte order
};

struct FormsQuery {
    std::string phrase;              // as typed
    std::vector<QueryWord> words;    // the runs of letters of the phrase; none when it holds no letter
};

// The query of phrase (code page 852) in index.
FormsQuery makeFormsQuery(const FormsIndexView& index, std::string_view phrase);

// The phrase as typed and the forms searched for each word, for the result
// files' headers: "wiara (wiara, wiary, ...)", or for more words
// "Syn Bozy (syn: syn, syna, ...; bozy: bozy, ...)". Of any length.
std::string formsHeader(const FormsQuery& query);

// Where word k's forms hold form (small letters), or -1.
int formIndex(const QueryWord& word, std::string_view form);
