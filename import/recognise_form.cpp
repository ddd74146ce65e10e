/*
 * Tells the form of a source from its first bytes. The cheap marks are tried first, then the XML
 * root through a short expat run, and the CSV header last.
 */
#include <expat.h>

#include <string>

#include "import/csv_fields.h"
#include "import/readers.h"

namespace {

// The local name of the document's root element, if the head reaches it.
std::string rootElement(std::string_view head) {
    struct Probe {
        XML_Parser parser;
        std::string root;
    } probe{XML_ParserCreateNS(nullptr, '\n'), {}};
    if (!probe.parser) return {};
    XML_SetUserData(probe.parser, &probe);
    XML_SetStartElementHandler(probe.parser, [](void* data, const XML_Char* name, const XML_Char**) {
        auto* p = static_cast<Probe*>(data);
        std::string_view full(name);
        // Without a separator rfind() gives npos, and npos + 1 is 0, so the whole name is taken.
        p->root = full.substr(full.rfind('\n') + 1);
        // The first start tag is the root, so the parse ends there.
        XML_StopParser(p->parser, XML_FALSE);
    });
    // Not marked as final, since the head may break off anywhere in the document.
    XML_Parse(probe.parser, head.data(), static_cast<int>(head.size()), XML_FALSE);
    XML_ParserFree(probe.parser);
    return probe.root;
}

}  // namespace

std::optional<SourceForm> recogniseForm(std::string_view head) {
    if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
    // A head of blanks only gives npos, which min() brings down to its size.
    head.remove_prefix(std::min(head.find_first_not_of(" \t\r\n"), head.size()));
    if (head.starts_with("$$$")) return SourceForm::Imp;
    // A blank must follow, so that a longer marker such as "\ide" does not count.
    if (head.size() > 3 && head.starts_with("\\id") && std::string_view(" \t\r\n").find(head[3]) != std::string_view::npos)
        return SourceForm::Usfm;
    if (head.starts_with('<')) {
        std::string root = rootElement(head);
        if (root == "osis" || root == "osisCorpus") return SourceForm::Osis;
        return std::nullopt;
    }
    if (csvHeader(head.substr(0, head.find_first_of("\r\n")))) return SourceForm::Csv;
    return std::nullopt;
}
