// A private print scheduler for one test: a CUPS daemon with its own
// configuration, socket, spool and logs in a temporary folder of the test,
// started and stopped by the test, so that print commands go through the
// program's real print dialog and Qt's CUPS print engine to a real queue.
// Its queues accept PDF as it comes (their PPD passes application/pdf
// through unchanged) and hand it to a small backend that keeps each job's
// document as a PDF beside the job's copies and options. While it runs,
// CUPS_SERVER names its socket, so the program sees only its queues.
#pragma once

#include <string>
#include <vector>

namespace pix::test {

class PrivatePrintSpooler {
public:
    struct Queue {
        std::string name;
        int dpi = 600;  // the resolution its printer offers
    };
    struct Job {
        int id = 0;
        std::string pdf;      // the document as the queue received it
        int copies = 1;       // the job's copies
        std::string options;  // the job's options ("name=value ...")
        std::string title;
    };

    PrivatePrintSpooler() = default;
    ~PrivatePrintSpooler();
    PrivatePrintSpooler(const PrivatePrintSpooler&) = delete;
    PrivatePrintSpooler& operator=(const PrivatePrintSpooler&) = delete;

    // Starts the daemon with these queues (the first is the default); false
    // with the reason when it cannot run here (no cupsd, no lpadmin, or the
    // daemon does not come up).
    bool Start(const std::vector<Queue>& queues, std::string* why);
    void Stop();

    // The jobs the queues have finished, oldest first, once `count` are
    // there or after `seconds` (what has come by then).
    std::vector<Job> WaitForJobs(size_t count, double seconds = 30) const;
    // The daemon's log, for a failure's message.
    std::string Log() const;
    const std::string& Folder() const { return dir_; }

private:
    std::string dir_;
    int pid_ = -1;
};

// An option's value in a job's option text ("" when it is not there).
std::string JobOption(const std::string& options, const std::string& name);

}  // namespace pix::test
