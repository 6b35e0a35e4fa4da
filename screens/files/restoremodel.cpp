// The restore screen's split and extraction.
#include "restoremodel.h"

#include "archive.h"
#include "filelists.h"
#include "linereader.h"
#include "ospath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Writes the lines to the scratch file as its whole content; false (and
// why, in *why) when any of it fails.
bool WriteLines(const std::string& path, const std::vector<std::string>& a,
                const std::vector<std::string>& b = {}, std::string* why = nullptr) {
    // Mode "w" truncates, so the file holds only this call's lines.
    UniqueFile f(os_fopen(path, "w"));
    bool ok = f != nullptr;
    // The first list is written, then the second; after the first failed write the remaining lines
    // are skipped.
    for (const auto* lines : {&a, &b})
        for (const std::string& line : *lines)
            if (ok) ok = std::fprintf(f.get(), "%s\n", line.c_str()) >= 0;
    if (ok) ok = std::fflush(f.get()) == 0;
    // When a failure left errno at 0, EIO's text is used so *why is never empty.
    if (!ok && why) *why = std::strerror(errno ? errno : EIO);
    // release() hands the stream to fclose so UniqueFile does not close it again; a close failure
    // also fails the call but keeps any earlier reason in *why.
    if (f && std::fclose(f.release()) != 0) {
        if (ok && why) *why = std::strerror(errno);
        ok = false;
    }
    return ok;
}

} // namespace

// A new listing resets the phase and clears every split result of an earlier listing.
void RestoreListed(RestoreModel& m, std::vector<ArchiveMember> members) {
    m.listed = std::move(members);
    m.phase = kRestoreMembers;
    m.missing.clear();
    m.existing.clear();
    m.leftOut.clear();
}

std::vector<std::string> RestoreNames(const RestoreModel& m) {
    std::vector<std::string> names;
    names.reserve(m.listed.size());
    for (const ArchiveMember& member : m.listed) names.push_back(member.name);
    return names;
}

void RestoreSplit(RestoreModel& m, const std::vector<std::string>& chosen, const RestoreUi& ui) {
    // The chosen names are expanded against the listing and then divided into missing, existing
    // and left-out members.
    MemberSplit split = SplitMembers(ExpandChosen(m.listed, chosen), m.listed, "RestCheckExisting");
    m.missing = std::move(split.missing);
    m.existing = std::move(split.existing);
    m.leftOut = std::move(split.leftOut);
    m.phase = kRestoreExisting;
    // A list of an earlier restore is never left for this one.
    if (!WriteLines(kRestoreList, m.missing)) {
        // A write failure is only traced; the phase still moves to kRestoreExisting.
        std::printf("RestCheckExisting: cannot write %s\n", kRestoreList);
        std::fflush(stdout);
    }
    if (!m.leftOut.empty())
        ui.message(
            LeftOutText(m.leftOut, ui.label(kRestoreCannotLabel), ui.label(kRestoreContinueLabel)));
}

void RestoreRemove(RestoreModel& m, const std::vector<int>& positions) {
    // Positions are 1-based, and out-of-range ones are ignored: with existing {a,b,c}, positions
    // {2,5,2} leave {a,c}.
    std::vector<bool> gone(m.existing.size(), false);
    for (int p : positions)
        if (p >= 1 && p <= static_cast<int>(m.existing.size())) gone[p - 1] = true;
    std::vector<std::string> kept;
    for (size_t i = 0; i < m.existing.size(); ++i)
        if (!gone[i]) kept.push_back(m.existing[i]);
    m.existing.swap(kept);
}

RestoreOutcome RestoreExtract(RestoreModel& m, const std::string& device, const RestoreUi& ui) {
    // The phase becomes done before any check, so it stays done even when extraction fails.
    m.phase = kRestoreDone;
    // What the operator's answers left unwritable: links to a kept file,
    // members below a kept file.
    std::vector<LeftOutMember> left =
        DropUnwrittenLinkTargets(&m.missing, &m.existing, m.listed, "RestTar");
    const std::vector<LeftOutMember> below =
        DropBelowKeptFiles(&m.missing, m.existing, m.listed, "RestTar");
    left.insert(left.end(), below.begin(), below.end());
    if (!left.empty())
        ui.message(
            LeftOutText(left, ui.label(kRestoreCannotLabel), ui.label(kRestoreContinueLabel)));
    // leftOut then holds members dropped at the split and those dropped here.
    m.leftOut.insert(m.leftOut.end(), left.begin(), left.end());
    std::string why;
    // errno is cleared so that WriteLines reports only an error from this write.
    errno = 0;
    if (!WriteLines(kRestoreList, m.missing, m.existing, &why)) {
        std::printf("RestTar: cannot write %s: %s\n", kRestoreList, why.c_str());
        std::fflush(stdout);
        ui.message(std::string(kRestoreList) + ": " + why + " \n" +
                   ui.label(kRestoreContinueLabel));
        return RestoreOutcome::kFailed;
    }
    // The list is written even when it is empty; with nothing in it, tar is not run.
    if (m.missing.empty() && m.existing.empty()) return RestoreOutcome::kNothing;
    // Output of an earlier tar run is removed first.
    os_remove(kTarOut);
    const int status = ui.run(RestoreCommand(device));
    if (status == 0) return RestoreOutcome::kExtracted;
    std::printf("RestTar: %s\n", ToolStatusText("tar", status).c_str());
    std::fflush(stdout);
    ui.message(ToolFailureText("tar", status, ui.label(kRestoreContinueLabel)));
    return RestoreOutcome::kFailed;
}

bool RestoreWritePrintList(const RestoreModel& m) {
    // The print list names every listed member, not only the chosen ones.
    return WriteLines(kPrintList, RestoreNames(m));
}
