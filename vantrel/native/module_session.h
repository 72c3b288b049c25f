// One session on the module: the link opened when the object is made and
// closed when it goes, so that no return path and no exception forgets the
// close. Where the link must outlive the session (a trigger program whose
// writes failed leaves it open for the next command to close), the holder
// says so with leaveLinkOpen().
#pragma once

#include <cstdint>

namespace vantrel {

class ModuleController;

class ModuleSession {
public:
    // initializeInterface (its result is not examined), then openLink.
    explicit ModuleSession(ModuleController& controller);
    // Closes the link this session opened, unless close() or leaveLinkOpen()
    // came first. A link that did not open is not closed.
    ~ModuleSession();
    ModuleSession(const ModuleSession&) = delete;
    ModuleSession& operator=(const ModuleSession&) = delete;

    // True when openLink returned 0. When it is not, nothing may be written
    // or read, except by a program that goes on regardless and lets its
    // transfers fail.
    [[nodiscard]] bool linkOpen() const { return linkOpen_; }

    // Ends the session now, whether or not the link opened, and gives the
    // driver status of closeLink for the operations whose result it is.
    std::int32_t close();

    // Ends the session with the link left as it is.
    void leaveLinkOpen() { ended_ = true; }

private:
    ModuleController& controller_;
    bool linkOpen_ = false;
    bool ended_ = false;
};

}  // namespace vantrel
