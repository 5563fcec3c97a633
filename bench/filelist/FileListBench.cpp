// Listing a folder of image files: TQuickFileList::Rescan against a plain listing of the same
// folder (readdir plus stat of every entry, as "ls -l" does). Folders of 1,000, 10,000 and
// 100,000 files with varied names and sizes are created once, in a temporary folder.

#include "bench/support/BenchMain.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>

#include "browser/QuickFileList.h"

namespace {

constexpr int Counts[] = {1'000, 10'000, 100'000};

const char* const Extensions[] = {".jpg", ".png", ".gif", ".bmp", ".JPG", ".tif", ".jpeg"};
const char* const Stems[] = {"IMG_", "DSC", "holiday ", "Scan-", "PHOTO ", "cat_"};

class Folders {
public:
    Folders()
    {
        for (int count : Counts)
            Fill(count);
    }

    const std::string& Path(int count) const { return paths_.at(count); }

private:
    void Fill(int count)
    {
        std::string path = root_.filePath(QString::number(count)).toStdString();
        ::mkdir(path.c_str(), 0755);
        for (int i = 0; i < count; ++i) {
            const std::string name = std::string(Stems[i % 6]) +
                                     std::to_string(i * 7919 % 1'000'003) + Extensions[i % 7];
            const int fd = ::open((path + "/" + name).c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
            // Sparse files: varied sizes without writing the bytes.
            if (fd >= 0) {
                if (::ftruncate(fd, 1000 + (i * 104'729) % 5'000'000) != 0)
                    ::perror("ftruncate");
                ::close(fd);
            }
        }
        paths_[count] = path;
    }

    QTemporaryDir root_;
    std::map<int, std::string> paths_;
};

const Folders& TestFolders()
{
    static const Folders folders;
    return folders;
}

// readdir plus stat of every entry.
void BM_PlainListing(benchmark::State& state)
{
    const std::string& path = TestFolders().Path(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DIR* dir = ::opendir(path.c_str());
        const int fd = ::dirfd(dir);
        long long total = 0;
        while (const dirent* entry = ::readdir(dir)) {
            struct stat info;
            if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
                total += info.st_size;
        }
        ::closedir(dir);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Rescan(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TQuickFileList list;
    list.SetDirWatchEnable(false);
    list.SetMask(QStringLiteral("*.ico;*.wmf;*.emf;*.bmp;*.gif;*.jpg;*.jpe;*.jpeg;*.png;*.pcx;"
                                "*.tif;*.tiff;*.pcd;*.cur;*.ani;*.tga;*.eps;"));
    list.resize(600, 400);
    list.show();
    list.SetDirectory(QString::fromStdString(TestFolders().Path(count)));
    if (list.FileCount() != count)
        state.SkipWithError("not every file was listed");
    for (auto _ : state)
        list.Rescan();
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_PlainListing)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rescan)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

// The folders are made before the first benchmark, so no benchmark counts their creation.
const bool foldersMade = (
    BeforeBenchmarks() = [] { TestFolders(); }, true);
