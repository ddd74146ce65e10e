/*
 * Turns the importer's argument list into one ImportCommand and carries it out on a data
 * directory. An import goes through runImport in a fixed order: lock the folder, settle a swap
 * that an earlier run left, read the source into an Importer, make the forms index, and only then
 * replace the book files. Failures travel as exceptions to runImport's handlers, which choose the
 * message and the exit status; a break is polled for between the steps. runCheck goes its own way:
 * it tries the lock only to learn whether an import is running, then reads the book files and
 * counts what it finds.
 */
#include "import/import_command.h"

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "common/break_flag.h"
#include "console/break_signals.h"
#include "files/dos_file_system.h"
#include "files/read_all.h"
#include "import/book_check.h"
#include "import/book_swap.h"
#include "import/file_swap.h"
#include "import/forms_dictionary.h"
#include "import/index_swap.h"
#include "import/place_text.h"
#include "files/dos_name.h"
#include "search/book_table.h"

namespace {

constexpr const char* program = "ntsearch-import";

// How much of a source is looked at to tell its form.
constexpr std::size_t headSize = 4096;

// A source whose first bytes were read ahead, to tell its form, and are
// served again before the rest.
class HeadSource : public ByteSource {
public:
    // Keeps a reference to source, which must outlive this object; the head is moved in and owned.
    HeadSource(ByteSource& source, std::string head) : source_(source), head_(std::move(head)) {}

    // Gives out the head first and turns to the source only on a later call, so a read may bring
    // fewer bytes than asked for before the end. With a head of 4096 bytes and a capacity of 3000
    // the calls give 3000, then 1096, then what the source has next. An empty head goes straight
    // to the source.
    DosError read(std::uint8_t* into, std::size_t capacity, std::size_t& got) override {
        if (at_ < head_.size()) {
            got = std::min(capacity, head_.size() - at_);
            std::memcpy(into, head_.data() + at_, got);
            at_ += got;
            return DosError::None;
        }
        return source_.read(into, capacity, got);
    }
    DosError close() override { return source_.close(); }

private:
    ByteSource& source_;
    std::string head_;
    std::size_t at_ = 0;
};

// The reader pulls the bytes itself and hands the verses to sink. The switch has no default: a
// form added to SourceForm needs its case here, or its source would pass as one without verses.
void readForm(SourceForm form, ByteSource& source, const std::string& name, VerseSink& sink) {
    switch (form) {
        case SourceForm::Imp: readImp(source, name, sink); break;
        case SourceForm::Csv: readCsv(source, name, sink); break;
        case SourceForm::Osis: readOsis(source, name, sink); break;
        case SourceForm::Usfm: readUsfm(source, name, sink); break;
    }
}

// The place holds the file alone, with no book or line, since the refusal is about the source as a
// whole.
[[noreturn]] void refuseSource(const std::string& name, std::string message) {
    SourcePlace place;
    place.file = name;
    throw ImportRefused{place, std::move(message)};
}

// Endings count in all lower or all upper case, so a name in .Usfm is passed over. The name must
// be longer than the ending: a file called just .usfm does not count.
bool isUsfmName(const std::string& name) {
    for (std::string_view end : {".usfm", ".sfm", ".ptx", ".USFM", ".SFM", ".PTX"})
        if (name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0) return true;
    return false;
}

// Reads the source into the sink; the form that was read.
SourceForm readSource(FileServices& files, const ImportCommand& command, VerseSink& sink) {
    const std::string& name = command.source;
    std::vector<std::string> entries;
    // A name that can be listed is a folder. When the listing fails the name is taken for a file,
    // and opening it further down reports what is wrong with it, such as a name that does not
    // exist.
    if (name != "-" && files.listNative(name, entries) == DosError::None) {
        // --format usfm agrees with what a folder is read as and is let through; another form is
        // refused rather than silently ignored.
        if (command.form && *command.form != SourceForm::Usfm)
            refuseSource(name, "a folder is read as USFM files, one a book, not as --format " +
                                   std::string(formName(*command.form)));
        std::size_t read = 0;
        for (const std::string& entry : entries) {
            // Other files are passed over without a message, so a folder may hold notes beside the
            // books; it is refused only when no name matches.
            if (!isUsfmName(entry)) continue;
            const std::string path = name + "/" + entry;
            std::unique_ptr<ByteSource> source;
            throwOnFailure(files.openNative(path, source), "open", path);
            // The files share one sink and so add up to one text. Importer keeps its place book by
            // book, so the order in which the listing names the books does not matter.
            readUsfm(*source, path, sink);
            throwOnFailure(source->close(), "close", path);
            ++read;
        }
        if (read == 0) refuseSource(name, "the folder holds no USFM file (.usfm, .sfm, .ptx)");
        return SourceForm::Usfm;
    }
    std::unique_ptr<ByteSource> source;
    const std::string path = name == "-" ? "/dev/stdin" : name;
    // Messages name the source as the user gave it, so standard input appears as - and not as the
    // device that is opened.
    throwOnFailure(files.openNative(path, source), "open", name);
    // Standard input cannot be rewound, so its beginning is read once, kept, and served again
    // through HeadSource. This happens even when --format has already settled the form, which
    // keeps one path for both cases.
    std::string head = readAll(*source, name, headSize);
    const std::optional<SourceForm> form = command.form ? command.form : recogniseForm(head);
    if (!form)
        refuseSource(name,
                     "the form of the source is not recognised (imp begins with $$$, OSIS with <osis, USFM "
                     "with \\id, CSV with a header row): give it with --format");
    HeadSource whole(*source, std::move(head));
    readForm(*form, whole, name, sink);
    // The reader is done with the source here. A close that fails fails the import too, although
    // the whole text was read.
    throwOnFailure(source->close(), "close", name);
    return *form;
}

// Anything but SIGINT gives 143, so SIGHUP ends with the same status as SIGTERM. The callers ask
// only once a break is pending.
int breakStatus() {
    return BreakSignals::received() == SIGINT ? importstatus::interrupted : importstatus::terminated;
}

// A signal that came before the renames: the folder is as it was.
int stopped() {
    std::fprintf(stderr, "%s: stopped: nothing was written\n", program);
    return breakStatus();
}

std::string errorName(const DosFailure& failure) {
    // What the errno says more precisely than the DOS number.
    switch (failure.systemError) {
        case EXDEV: return "on another file system";
        case ELOOP: return "too many symbolic links";
        case ENOTDIR: return "a file stands where a folder belongs";
        default: break;
    }
    // Reached when the errno has no case above; the DOS error then gives the words, and one
    // without a case here is called an input/output error.
    switch (failure.error) {
        case DosError::FileNotFound: return "no such file";
        case DosError::PathNotFound: return "no such folder";
        case DosError::TooManyOpenFiles: return "too many open files";
        case DosError::AccessDenied: return "access denied";
        case DosError::DiskFull: return "the disk is full";
        case DosError::WriteProtected: return "the disk is write-protected";
        case DosError::DriveNotReady: return "the drive is not ready";
        case DosError::SharingViolation: return "another program holds it";
        default: return "an input/output error";
    }
}

// The place already begins with its verb, as in "lock DIR", so the line reads "cannot lock DIR:
// access denied", with the DOS number after it.
void printFailure(const DosFailure& failure) {
    std::fprintf(stderr, "%s: cannot %s: %s (error %d)\n", program, failure.place.c_str(),
                 errorName(failure).c_str(), static_cast<int>(failure.error));
}

[[noreturn]] void refuseTarget(FileServices& files, std::string message) {
    SourcePlace place;
    place.file = files.nativePath("");
    throw ImportRefused{place, std::move(message)};
}

// Makes the data directory when missing, then holds its exclusive lock for
// the rest of the run: imports into one folder exclude each other. A folder
// that a failed import made and took back while this one waited for it is
// made again. Throws ImportRefused when another import holds it (unless
// wait), DosFailure when the folder cannot be made or locked.
std::unique_ptr<FolderLock> lockDataDirectory(FileServices& files, bool wait) {
    // A pass makes the folder, locks it and lists it, and the loop starts again when the folder
    // vanished in between. The count ends this: passes 0 to 9 may repeat, and the pass with tries
    // at 10 reports the failure, so a folder that keeps disappearing cannot hold the run for ever.
    for (int tries = 0;; ++tries) {
        if (const DosError made = files.makeRoot(); made != DosError::None) {
            if (made == DosError::PathNotFound) refuseTarget(files, "is a file, not a folder");
            throwOnFailure(made, "make folder", files.nativePath(""));
        }
        // Declared inside the loop, so a lock on a folder that turns out to be gone is released
        // before the next pass.
        std::unique_ptr<FolderLock> lock;
        const DosError error = files.lockFolder("", LockMode::Exclusive, wait ? lockUntilBreak : lockOnce, lock);
        if (error == DosError::SharingViolation) {
            // With --wait the waiting also ends when a break comes, and the error is the same as
            // for a folder in use. The flag tells the two apart; without it Ctrl+C would be
            // reported as another import running.
            if (breakflag::pending()) throw BreakRequested{};
            refuseTarget(files, "another import is running in this folder (--wait waits for it)");
        }
        // A file system without locks does not stop the import. The caller gets null, holds
        // nothing, and goes on after the warning.
        if (error == DosError::InvalidFunction) {
            std::fprintf(stderr, "%s: warning: the file system of %s has no locks: imports into it must not run at once\n",
                         program, files.nativePath("").c_str());
            return nullptr;
        }
        if (error == DosError::PathNotFound && tries < 10) continue;
        if (error != DosError::None) {
            DosFailure failure{error, "lock " + files.nativePath(""), files.lastSystemError()};
            throw failure;
        }
        // Holding the lock does not prove that the folder still stands under its name, because
        // another run may have removed it during the wait. Listing it by name shows this:
        // PathNotFound means that the lock belongs to a folder that is gone.
        std::vector<std::string> entries;
        const DosError listed = files.listDirectory("", entries);
        if (listed == DosError::None) return lock;
        if (listed != DosError::PathNotFound || tries >= 10) throwOnFailure(listed, "list", files.nativePath(""));
    }
}

// The forms index of the books an import lays out, made with the
// dictionary, read whole before anything is written (a dictionary that does
// not load refuses the import); none, with a warning in report, when there
// is no dictionary.
std::optional<FormsIndex> indexOfImport(FileServices& files, const ImportCommand& command, const ImportedBooks& books,
                                        Coverage& coverage, std::vector<std::string>& report) {
    std::string whyNone;
    const std::optional<Dictionary> dictionary =
        loadFormsDictionary(files, command.dictionary, command.programDirectory, whyNone);
    if (!dictionary) {
        // Goes into report and not straight to standard error, so runImport prints it after the
        // swap, when "are written" has become true.
        report.push_back("warning: " + whyNone + ": the books are written without their forms index (" +
                         std::string(resultFolder) + "/" + std::string(lastName(formsIndexPath)) +
                         "), which --forms searches; " + dictionaryPackageAdvice);
        return std::nullopt;
    }
    // The views point into books.files, so those strings must stay unchanged while the index is
    // made. A book that the source lacks has no string and adds no view.
    std::vector<std::string_view> texts;
    for (const std::optional<std::string>& file : books.files)
        if (file) texts.push_back(*file);
    return indexOfBooks(texts, Analyser(*dictionary), dictionary->version(), coverage);
}

// --index, once the data directory is locked and any stopped swap finished.
void indexBooks(FileServices& files, const ImportCommand& command, long lockWaitMilliseconds) {
    // Looks for the dictionary just as an import does, but finding none is a refusal here: the
    // index is all that this run would make.
    std::string whyNone;
    const std::optional<Dictionary> dictionary =
        loadFormsDictionary(files, command.dictionary, command.programDirectory, whyNone);
    if (!dictionary) throw ImportRefused{{}, whyNone + ": no forms index can be made; " + dictionaryPackageAdvice};
    std::vector<std::string> report;
    replaceFormsIndex(files, *dictionary, report, lockWaitMilliseconds);
    // Printed only after replaceFormsIndex has returned; when it throws, the lines collected so
    // far are dropped and the handler's message stands alone.
    for (const std::string& line : report) std::fprintf(stderr, "%s: %s\n", program, line.c_str());
}

}  // namespace

// Goes through the arguments once, setting options as they come, then checks how they combine. The
// first fault found returns a Wrong command, and the rest is not looked at. Options and operands
// may be mixed before --, and an option given twice keeps its last value: --format imp --format
// csv reads CSV.
ImportCommand parseImportCommand(const std::vector<std::string>& arguments) {
    ImportCommand command;
    command.kind = ImportCommand::Import;
    std::vector<std::string> operands;
    // What earlier options have set stays in the command; the kind alone marks it as not to be
    // run.
    auto wrong = [&](std::string what) {
        command.kind = ImportCommand::Wrong;
        command.wrong = std::move(what);
        return command;
    };
    // These are kept apart from command.kind until the loop ends, so that two modes given together
    // are seen and refused instead of the later one winning.
    bool check = false;
    bool recover = false;
    bool index = false;
    bool numbering = false;  // given, even as the default 66
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // Takes --option=VALUE or --option VALUE; the second spelling moves i past the value. The
        // reference a was bound before that and still names the option. An option that stands last
        // gives none, while --format= gives an empty string, which is then refused as an unknown
        // form.
        auto value = [&](const std::string& option) -> std::optional<std::string> {
            if (a.rfind(option + "=", 0) == 0) return a.substr(option.size() + 1);
            if (a == option && i + 1 < arguments.size()) return arguments[++i];
            return std::nullopt;
        };
        // Holds only for a sole argument; beside others, --help and --version fall through to the
        // unknown arguments.
        if ((a == "--help" || a == "--version") && arguments.size() == 1) {
            command.kind = a == "--help" ? ImportCommand::Help : ImportCommand::Version;
            return command;
        }
        // What follows -- is an operand even with a leading dash. A lone - still means standard
        // input there, since readSource goes by the name alone.
        if (a == "--") {
            operands.insert(operands.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
            break;
        }
        if (a == "--force") {
            command.force = true;
        } else if (a == "--wait") {
            command.wait = true;
        } else if (a == "--recover") {
            recover = true;
        } else if (a == "--index") {
            index = true;
        } else if (a == "--dictionary" || a.rfind("--dictionary=", 0) == 0) {
            auto file = value("--dictionary");
            if (!file || file->empty()) return wrong("--dictionary needs the dictionary's .dict file");
            command.dictionary = *file;
        } else if (a == "--strict") {
            command.options.strict = true;
        } else if (a == "--check") {
            check = true;
        } else if (a == "--format" || a.rfind("--format=", 0) == 0) {
            auto name = value("--format");
            if (!name) return wrong("--format needs imp, csv, osis or usfm");
            command.form = formFromName(*name);
            if (!command.form) return wrong("unknown form '" + *name + "' (imp, csv, osis or usfm)");
        } else if (a == "--numbering" || a.rfind("--numbering=", 0) == 0) {
            auto number = value("--numbering");
            numbering = true;
            // A missing value compares unequal to both numbers, so --numbering as the last
            // argument gets the same refusal as a wrong number.
            if (number == "66") command.options.numbering = BookNumbering::Protestant66;
            else if (number == "73") command.options.numbering = BookNumbering::Catholic73;
            else return wrong("--numbering is 66 or 73");
        } else if (a.size() > 1 && a[0] == '-') {
            return wrong("unknown argument '" + a + "'");
        } else {
            operands.push_back(a);
        }
    }
    // Each bool adds 0 or 1, so a sum above 1 means two modes at once; --check given twice still
    // adds 1.
    if (check + recover + index > 1) return wrong("--check, --recover and --index do not go together");
    if (index) {
        if (command.force || command.options.strict || command.form || numbering || operands.size() > 1)
            return wrong("--index takes one folder and no other option but --wait and --dictionary");
        command.kind = ImportCommand::Index;
        // Without an operand the target keeps its default, the current folder.
        if (!operands.empty()) command.target = operands[0];
        return command;
    }
    if (recover) {
        // An empty --dictionary was refused in the loop, so a field that is not empty is enough to
        // show that the option was given.
        if (command.force || command.options.strict || command.form || numbering || !command.dictionary.empty() ||
            operands.size() > 1)
            return wrong("--recover takes one folder and no other option but --wait");
        command.kind = ImportCommand::Recover;
        if (!operands.empty()) command.target = operands[0];
        return command;
    }
    if (check) {
        if (command.force || command.wait || command.options.strict || command.form || numbering ||
            !command.dictionary.empty() || operands.size() > 1)
            return wrong("--check takes one folder or book file and no other option");
        command.kind = ImportCommand::Check;
        if (!operands.empty()) command.target = operands[0];
        return command;
    }
    if (operands.empty()) return wrong("no SOURCE given");
    if (operands.size() > 2) return wrong("unexpected argument '" + operands[2] + "'");
    command.source = operands[0];
    if (operands.size() == 2) command.target = operands[1];
    return command;
}

void printImportHelp(std::FILE* out) {
    // The five %s in the usage lines take program five times, and the two numbers must change
    // together. The long text goes through fputs, where a percent sign would need no doubling.
    std::fprintf(out,
                 "Usage: %s [--format imp|csv|osis|usfm] [--numbering 66|73]\n"
                 "                       [--force] [--strict] [--wait] [--dictionary FILE]\n"
                 "                       [--] SOURCE [DIR]\n"
                 "       %s --index [--wait] [--dictionary FILE] [DIR]\n"
                 "       %s --recover [--wait] [DIR]\n"
                 "       %s --check [DIR | FILE]\n"
                 "       %s --help | --version\n\n",
                 program, program, program, program, program);
    std::fputs(
        "Makes the 27 book files of the New Testament (Mateusz.txt ... Obj.txt) that\n"
        "ntsearch and ntsearch-short search, from a Bible text in one of the usual\n"
        "forms: imp (mod2imp's export of a SWORD module), CSV, OSIS XML or USFM.\n"
        "SOURCE is a file, - for standard input, or a folder of USFM files; DIR is\n"
        "where the book files go (the current folder by default), made with\n"
        "slownik/dat and slownik/wrs when missing. The books outside the New\n"
        "Testament are skipped. Nothing is written unless the whole text is good.\n\n"
        "With the books goes their forms index, slownik/formy.txt: every word of\n"
        "the verses with its lemmas from the Polish dictionary, which the searches'\n"
        "--forms reads. Without the dictionary the books are written without it;\n"
        "the dictionary comes in the Debian package libmorfologik-stemming2-java,\n"
        "which tools/install-deps.sh build fetches for the build. The index names\n"
        "each book's size and time: a copy that does not keep the times (cp -r\n"
        "without -p) looks stale to the searches, and --index mends it.\n\n"
        "  --format FORM   read SOURCE as this form (else told from its content)\n"
        "  --numbering N   books given by number count Matthew as 40 (66) or 47 (73)\n"
        "  --force         replace the book files DIR holds (all 27: one text a folder)\n"
        "  --strict        refuse typographic quotes, dashes and the ellipsis\n"
        "                  instead of replacing them\n"
        "  --wait          wait for another import into DIR to end\n"
        "  --dictionary FILE  the dictionary's .dict file, its .info beside it (else\n"
        "                  the build's copy, else the installed one)\n"
        "  --index         make the forms index of the book files DIR holds, no more\n"
        "  --recover       finish or undo what a stopped import left in DIR, no more\n"
        "  --check         list every fault of the book files in DIR, or of one FILE,\n"
        "                  that the programs would misread, and the warnings\n\n"
        "  Example: mod2imp PolGdanska | ntsearch-import - ~/nt\n\n"
        "The report (form, books and verses written, books skipped, replacements,\n"
        "gaps, the share of words with a lemma, the words without one) goes to\n"
        "standard error; a message names its place as FILE:LINE: BOOK CHAPTER,VERSE.\n\n"
        "Whatever stops an import, DIR holds the old text and index or the new\n"
        "ones; the next run (or --recover) finishes or undoes a swap that was stopped.\n\n"
        "Exit status: 0 written (or --check found no fault); 1 refused or failed,\n"
        "DIR as it was unless the message says otherwise (or --check found faults);\n"
        "2 a wrong argument; 130 Ctrl+C; 143 SIGTERM or SIGHUP.\n",
        out);
}

int runImport(const ImportCommand& command, FileServices& files, long lockWaitMilliseconds) {
    // Lives outside the try block, so the handlers can still ask which signal came.
    BreakSignals signals;
    try {
        // Held to the end of the try block, so that recovery, the check of the folder and the swap
        // all happen under one lock. When something throws, it is released before the handler
        // runs.
        const std::unique_ptr<FolderLock> lock = lockDataDirectory(files, command.wait);
        // Comes before the other steps because a stopped swap may have left parts of two texts,
        // and neither a new index nor a new swap should start from those. An empty answer means
        // that there was nothing to recover, which only --recover reports.
        if (const std::string recovered = recoverSwap(files, std::string(resultFolder), lockWaitMilliseconds);
            !recovered.empty())
            std::fprintf(stderr, "%s: %s\n", program, recovered.c_str());
        else if (command.kind == ImportCommand::Recover)
            std::fprintf(stderr, "%s: nothing to recover: no import was stopped in %s\n", program,
                         files.nativePath("").c_str());
        if (command.kind == ImportCommand::Recover) return importstatus::done;
        if (command.kind == ImportCommand::Index) {
            indexBooks(files, command, lockWaitMilliseconds);
            // The index run has returned by now, so a break changes the exit status and nothing
            // else.
            return breakflag::pending() ? breakStatus() : importstatus::done;
        }

        // Runs before the source is opened, so a folder that it refuses costs no reading of a long
        // text.
        checkDataDirectory(files, command.force);
        Importer importer(command.options);
        const SourceForm form = readSource(files, command, importer);
        ImportedBooks books = importer.finish(command.source);
        // A signal does not end the run by itself. This test and the one after the index keep a
        // Ctrl+C during the long steps from going on to the swap.
        if (breakflag::pending()) throw BreakRequested{};
        Coverage coverage;
        std::vector<std::string> indexLines;
        std::optional<FormsIndex> index = indexOfImport(files, command, books, coverage, indexLines);
        if (breakflag::pending()) throw BreakRequested{};
        // The first step of an import that replaces book files; until here the new text is in
        // memory only. A null index means that the books go in without one.
        replaceBooks(files, books, index ? &*index : nullptr, books.report, lockWaitMilliseconds);
        // Replaces the lines only when an index was made; otherwise indexLines still holds the
        // warning from indexOfImport.
        if (index) indexLines = indexReport(*index, coverage, index->books.size());
        std::fprintf(stderr, "%s: form: %s\n", program, std::string(formName(form)).c_str());
        for (const std::string& line : books.report) std::fprintf(stderr, "%s: %s\n", program, line.c_str());
        for (const std::string& line : indexLines) std::fprintf(stderr, "%s: %s\n", program, line.c_str());
        // The new books are in place, so a late break gives its status without the message of
        // stopped(), which would be untrue here.
        if (breakflag::pending()) return breakStatus();
        return importstatus::done;
    } catch (const SwapUnfinished& unfinished) {
        // Leaves without removeMadeRoot and without "nothing was written": the swap has begun, and
        // the next run needs what it left in the folder.
        std::fprintf(stderr, "%s: %s: the next run of %s, or %s --recover, finishes the swap\n", program,
                     unfinished.message.c_str(), program, program);
        return importstatus::refused;
    } catch (const ImportRefused& refusal) {
        files.removeMadeRoot();
        // A break can surface as a refusal: Ctrl+C in a pipe also ends the program that feeds it,
        // and the text cut short may then be refused. The flag is asked first, so the user reads
        // that the run was stopped and not that the text is faulty.
        if (breakflag::pending()) return stopped();
        // A reader refuses with the book as its source spells it.
        const ImportRefused shown{shownPlace(refusal.place, command.options.numbering), refusal.message};
        std::fprintf(stderr, "%s: %s\n", program, refusalText(shown).c_str());
    } catch (const DosFailure& failure) {
        files.removeMadeRoot();
        if (breakflag::pending()) return stopped();
        printFailure(failure);
    } catch (const BreakRequested&) {
        files.removeMadeRoot();
        return stopped();
    }
    // Reached only from the refusal and the failure above that no break caused; the other ways out
    // have returned.
    std::fprintf(stderr, "%s: nothing was written\n", program);
    return importstatus::refused;
}

int runCheck(const std::string& target, FileServices& files) {
    std::size_t faults = 0, warnings = 0, checked = 0;
    auto report = [&](const std::string& shown, std::uint64_t line, bool warning, const std::string& what) {
        if (line == 0)
            std::printf("%s: %s%s\n", shown.c_str(), warning ? "warning: " : "", what.c_str());
        else
            std::printf("%s:%llu: %s%s\n", shown.c_str(), static_cast<unsigned long long>(line),
                        warning ? "warning: " : "", what.c_str());
        ++(warning ? warnings : faults);
    };
    // Counts the files that were read, so a missing book does not add to checked.
    auto checkOne = [&](ByteSource& source, const std::string& shown) {
        const std::string bytes = readAll(source, shown);
        ++checked;
        for (const CheckFinding& f : checkBook(bytes, shown)) {
            report(shown, f.line, f.warning, f.what);
            if (!f.mend.empty()) std::printf("  mend it with: %s\n", f.mend.c_str());
        }
    };
    // A swap under way, or one that an import left: the folder may hold parts of two texts.
    auto checkSwap = [&]() {
        // Tried once without waiting and released when checkSwap returns, so the books are then
        // read without the lock.
        std::unique_ptr<FolderLock> lock;
        const DosError locked = files.lockFolder("", LockMode::Exclusive, lockOnce, lock);
        const std::string shown = target == "." ? std::string(".") : target;
        // Scratch folders are normal while an import is at work, so they are looked for only when
        // no other holder was met. A running import is a warning; a stopped one is a fault and
        // makes the status 1.
        if (locked == DosError::SharingViolation) {
            report(shown, 0, true, "an import into this folder is running now: its books change when it ends");
        } else if (hasScratchFolders(files)) {
            report(shown, 0, false,
                   "an import was stopped while it replaced the book files, which may now be parts of two texts: "
                   "ntsearch-import --recover " + shown + " finishes or undoes it");
        }
    };
    try {
        std::vector<std::string> entries;
        // A target that cannot be listed is taken for a single book file. One that does not exist
        // then fails to open and is reported that way.
        if (files.listNative(target, entries) != DosError::None) {
            std::unique_ptr<ByteSource> source;
            throwOnFailure(files.openNative(target, source), "open", target);
            checkOne(*source, target);
        } else {
            checkSwap();
            for (const BookName& name : makeBookTable()) {
                const std::string file = name.str() + ".txt";
                const std::string shown = target == "." ? file : target + "/" + file;
                // Only a regular file is opened: a FIFO would wait for a writer.
                const DosError found = files.findFile(file);
                if (meansMissing(found)) {
                    // The listing tells apart two cases that findFile reports alike: a name that
                    // is there but is no regular file is a fault, a name that is absent just a
                    // warning. A folder with none of the books and no stopped swap thus ends with
                    // 27 warnings, no fault and status 0.
                    const bool other = std::any_of(entries.begin(), entries.end(),
                                                   [&](const std::string& e) { return sameName(e, file); });
                    report(shown, 0, !other,
                           other ? "not a regular file (a folder, a FIFO or a device), which the programs cannot read"
                                 : "the book file is missing");
                    continue;
                }
                throwOnFailure(found, "find", shown);
                std::unique_ptr<ByteSource> source;
                const DosError error = files.openRead(file, source);
                throwOnFailure(error, "open", shown);
                checkOne(*source, shown);
            }
        }
    } catch (const DosFailure& failure) {
        // Ends the check without the summary line; the findings printed before it stand.
        printFailure(failure);
        return importstatus::refused;
    }
    std::printf("%zu book file%s checked: %zu fault%s, %zu warning%s\n", checked, checked == 1 ? "" : "s", faults,
                faults == 1 ? "" : "s", warnings, warnings == 1 ? "" : "s");
    // Standard output may be buffered, so a full disk can show as late as here. Findings that did
    // not arrive must not end in status 0.
    if (std::fflush(stdout) != 0) return importstatus::refused;
    return faults == 0 ? importstatus::done : importstatus::refused;
}
