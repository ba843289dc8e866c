// Picture palettes: decoding, sampling and clustering of photo-like JPEGs of
// 12 and 48 megapixels, a noise picture that runs every k-means pass at the
// largest k, OpenCV's cv::kmeans on the same samples (when built with it), and
// the peak memory of one decode and extraction.
//
// The pictures are made here: smooth, photo-like content with grain, encoded
// as JPEG into a temporary folder before the first measurement.
//
// Peak memory is best measured in a run of its own, so that nothing measured
// before leaves pages behind:  bench_picture --benchmark_filter=PeakMemory
#include "Services/ImagePalette.h"
#include "Services/ImagePaletteSteps.h"
#include "Services/PictureFile.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#ifdef TAVELO_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif

#include <cfloat>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <thread>

namespace {

// A landscape-like picture: graded sky and ground, soft blobs of colour, a
// vignette, and grain, built at an eighth of the size and enlarged smoothly.
QImage photoLike(int width, int height, unsigned seed)
{
    const int w = width / 8;
    const int h = height / 8;
    QImage base(w, h, QImage::Format_RGB32);
    QPainter painter(&base);
    QLinearGradient sky(0, 0, 0, h * 0.55);
    sky.setColorAt(0, QColor(52, 98, 170));
    sky.setColorAt(1, QColor(196, 214, 232));
    painter.fillRect(0, 0, w, int(h * 0.55), sky);
    QLinearGradient ground(0, h * 0.55, 0, h);
    ground.setColorAt(0, QColor(96, 120, 60));
    ground.setColorAt(1, QColor(58, 44, 30));
    painter.fillRect(0, int(h * 0.55), w, h, ground);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        const QPointF centre(unit(random) * w, unit(random) * h);
        const double radius = (0.02 + unit(random) * 0.12) * w;
        QColor colour = QColor::fromHsvF(unit(random), 0.3 + 0.6 * unit(random), 0.3 + 0.7 * unit(random));
        QRadialGradient blob(centre, radius);
        blob.setColorAt(0, colour);
        colour.setAlphaF(0);
        blob.setColorAt(1, colour);
        painter.setBrush(blob);
        painter.drawEllipse(centre, radius, radius);
    }
    QRadialGradient vignette(QPointF(w / 2.0, h / 2.0), std::hypot(w, h) / 2);
    vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 110));
    painter.setBrush(vignette);
    painter.drawRect(0, 0, w, h);
    painter.end();

    QImage picture = base.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    std::uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int grain = int(state % 13) - 6;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + grain, 0, 255), std::clamp(qGreen(p) + grain, 0, 255),
                           std::clamp(qBlue(p) + grain, 0, 255));
        }
    }
    return picture;
}

QImage noise(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    std::mt19937 random(5);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xFF000000u | (random() & 0xFFFFFFu);
    }
    return picture;
}

// Photos by megapixels: 12 is 4000 x 3000, 48 is 8000 x 6000.
struct Photo {
    QString path;
    QImage decoded;
    ImagePalette::Pixels pixels;
};

const Photo& photo(int megapixels)
{
    static QTemporaryDir folder;
    static std::map<int, std::unique_ptr<Photo>> photos;
    auto& slot = photos[megapixels];
    if (!slot) {
        slot = std::make_unique<Photo>();
        const int width = megapixels == 48 ? 8000 : 4000;
        slot->path = folder.filePath(QStringLiteral("photo-%1mp.jpg").arg(megapixels));
        {
            QImageWriter writer(slot->path);
            writer.setQuality(90);
            writer.write(photoLike(width, width * 3 / 4, unsigned(megapixels)));
        }
        slot->decoded = PictureFile::read(slot->path).picture;
        if (auto pixels = ImagePalette::sample(slot->decoded, 160))
            slot->pixels = std::move(*pixels);
    }
    return *slot;
}

const ImagePalette::Pixels& noisePixels()
{
    static const ImagePalette::Pixels pixels = *ImagePalette::sample(noise(160, 160), 160);
    return pixels;
}

int kFor(int count, const ImagePalette::Pixels& pixels)
{
    return int(std::min<std::size_t>(std::size_t(std::max(3 * count, 12)), pixels.values.size()));
}

// Decoding alone, as the program must decode: Qt's reader at the size the
// allocation limit allows, nothing else.
void DecodeAlone(benchmark::State& state)
{
    const Photo& p = photo(int(state.range(0)));
    for (auto _ : state) {
        QImageReader reader(p.path);
        const QSize stored = reader.size();
        const QSize size = PictureFile::decodedSize(stored, 32, true, QImageReader::allocationLimit());
        if (size != stored)
            reader.setScaledSize(size);
        QImage picture = reader.read();
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["decoded_MP"] = p.decoded.width() * double(p.decoded.height()) / 1e6;
}
BENCHMARK(DecodeAlone)->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond);

void Decode(benchmark::State& state)
{
    const Photo& p = photo(int(state.range(0)));
    for (auto _ : state) {
        PictureFile::Decoded decoded = PictureFile::read(p.path);
        benchmark::DoNotOptimize(decoded.picture.constBits());
    }
}
BENCHMARK(Decode)->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond);

void Sample(benchmark::State& state)
{
    const Photo& p = photo(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ImagePalette::sample(p.decoded, 160));
    state.counters["samples"] = double(p.pixels.values.size());
}
BENCHMARK(Sample)->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond);

// Clustering of a photo's sample: args (megapixels, count).
void Cluster(benchmark::State& state)
{
    const Photo& p = photo(int(state.range(0)));
    const int k = kFor(int(state.range(1)), p.pixels);
    int passes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ImagePalette::cluster(p.pixels, k, &passes));
    state.counters["k"] = k;
    state.counters["passes"] = passes;
}
BENCHMARK(Cluster)->Args({12, 5})->Args({12, 32})->Args({48, 5})->Args({48, 32})->Unit(
    benchmark::kMillisecond);

// Extraction after decoding, the sample made afresh each time: args (megapixels, count).
void Extract(benchmark::State& state)
{
    const Photo& p = photo(int(state.range(0)));
    const int count = int(state.range(1));
    for (auto _ : state) {
        ImagePalette::forget(p.decoded);
        benchmark::DoNotOptimize(ImagePalette::extract(p.decoded, count, ImagePalette::Emphasis::dominant));
    }
    ImagePalette::forget(p.decoded);
}
BENCHMARK(Extract)->Args({12, 5})->Args({12, 32})->Args({48, 5})->Args({48, 32})->Unit(
    benchmark::kMillisecond);

// A new count on the same picture: the kept sample is used.
void Reextract(benchmark::State& state)
{
    const Photo& p = photo(12);
    for (auto _ : state)
        benchmark::DoNotOptimize(ImagePalette::extract(p.decoded, 8, ImagePalette::Emphasis::vibrant));
    ImagePalette::forget(p.decoded);
}
BENCHMARK(Reextract)->Unit(benchmark::kMillisecond);

// Decoding and extracting five colours, as a dropped picture is taken.
void Whole(benchmark::State& state)
{
    const Photo& p = photo(int(state.range(0)));
    for (auto _ : state) {
        PictureFile::Decoded decoded = PictureFile::read(p.path);
        benchmark::DoNotOptimize(ImagePalette::extract(decoded.picture, 5, ImagePalette::Emphasis::dominant));
        ImagePalette::forget(decoded.picture);
    }
}
BENCHMARK(Whole)->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond);

double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Decoding alone and the whole road, taken in turns within each iteration so
// that both meet the same load on a shared machine; the ratio is of the sums.
void WholeOverDecode(benchmark::State& state)
{
    const Photo& p = photo(int(state.range(0)));
    double decodeMs = 0;
    double wholeMs = 0;
    for (auto _ : state) {
        decodeMs += millisecondsOf([&] {
            QImageReader reader(p.path);
            const QSize stored = reader.size();
            const QSize size = PictureFile::decodedSize(stored, 32, true, QImageReader::allocationLimit());
            if (size != stored)
                reader.setScaledSize(size);
            QImage picture = reader.read();
            benchmark::DoNotOptimize(picture.constBits());
        });
        wholeMs += millisecondsOf([&] {
            PictureFile::Decoded decoded = PictureFile::read(p.path);
            benchmark::DoNotOptimize(
                ImagePalette::extract(decoded.picture, 5, ImagePalette::Emphasis::dominant));
            ImagePalette::forget(decoded.picture);
        });
    }
    const double n = double(state.iterations());
    state.counters["decode_ms"] = decodeMs / n;
    state.counters["whole_ms"] = wholeMs / n;
    state.counters["whole_per_decode"] = wholeMs / decodeMs;
}
BENCHMARK(WholeOverDecode)->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond);

void ClusterNoise(benchmark::State& state)
{
    const ImagePalette::Pixels& pixels = noisePixels();
    int passes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ImagePalette::cluster(pixels, 96, &passes));
    state.counters["k"] = 96;
    state.counters["passes"] = passes;
}
BENCHMARK(ClusterNoise)->Unit(benchmark::kMillisecond);

#ifdef TAVELO_HAVE_OPENCV

// OpenCV's k-means on the same samples with the same k and pass cap, started
// from the same seeds (each sample labelled with its nearest seed), stopping
// like ours when nothing moves. Threads: 0 leaves OpenCV its default pool.
void openCV(benchmark::State& state, const ImagePalette::Pixels& pixels, int k, int threads)
{
    const int n = int(pixels.values.size());
    cv::Mat data(n, 3, CV_32F);
    for (int i = 0; i < n; ++i) {
        data.at<float>(i, 0) = float(pixels.values[std::size_t(i)].L);
        data.at<float>(i, 1) = float(pixels.values[std::size_t(i)].a);
        data.at<float>(i, 2) = float(pixels.values[std::size_t(i)].b);
    }
    const std::vector<ImagePalette::Lab> seeds = ImagePalette::seeds(pixels.values, k);
    cv::Mat initial(n, 1, CV_32S);
    for (int i = 0; i < n; ++i) {
        const ImagePalette::Lab& v = pixels.values[std::size_t(i)];
        double best = DBL_MAX;
        int index = 0;
        for (std::size_t j = 0; j < seeds.size(); ++j) {
            const double d = (v.L - seeds[j].L) * (v.L - seeds[j].L) +
                             (v.a - seeds[j].a) * (v.a - seeds[j].a) +
                             (v.b - seeds[j].b) * (v.b - seeds[j].b);
            if (d < best) {
                best = d;
                index = int(j);
            }
        }
        initial.at<int>(i, 0) = index;
    }
    const int savedThreads = cv::getNumThreads();
    if (threads > 0)
        cv::setNumThreads(threads);
    const cv::TermCriteria criteria(cv::TermCriteria::MAX_ITER | cv::TermCriteria::EPS, 60, 0.0);
    for (auto _ : state) {
        state.PauseTiming();
        cv::Mat labels = initial.clone();
        cv::Mat centres;
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            cv::kmeans(data, int(seeds.size()), labels, criteria, 1, cv::KMEANS_USE_INITIAL_LABELS, centres));
    }
    cv::setNumThreads(savedThreads);
    state.counters["k"] = double(seeds.size());
    state.counters["threads"] = threads > 0 ? threads : cv::getNumThreads();
}

void OpenCVClusterNoise(benchmark::State& state)
{
    openCV(state, noisePixels(), 96, int(state.range(0)));
}
BENCHMARK(OpenCVClusterNoise)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// args (megapixels, count, threads)
void OpenCVCluster(benchmark::State& state)
{
    const Photo& p = photo(int(state.range(0)));
    openCV(state, p.pixels, kFor(int(state.range(1)), p.pixels), int(state.range(2)));
}
// Ours and cv::kmeans in turns on the same samples, k and pass cap: args
// (megapixels, or 0 for the noise picture; count; OpenCV threads, 0 for its default).
void ClusterOverOpenCV(benchmark::State& state)
{
    const ImagePalette::Pixels& pixels =
        state.range(0) == 0 ? noisePixels() : photo(int(state.range(0))).pixels;
    const int k = kFor(int(state.range(1)), pixels);
    const std::vector<ImagePalette::Lab> seeds = ImagePalette::seeds(pixels.values, k);
    const int n = int(pixels.values.size());
    cv::Mat data(n, 3, CV_32F);
    cv::Mat initial(n, 1, CV_32S);
    for (int i = 0; i < n; ++i) {
        const ImagePalette::Lab& v = pixels.values[std::size_t(i)];
        data.at<float>(i, 0) = float(v.L);
        data.at<float>(i, 1) = float(v.a);
        data.at<float>(i, 2) = float(v.b);
        double best = DBL_MAX;
        for (std::size_t j = 0; j < seeds.size(); ++j) {
            const double d = (v.L - seeds[j].L) * (v.L - seeds[j].L) +
                             (v.a - seeds[j].a) * (v.a - seeds[j].a) +
                             (v.b - seeds[j].b) * (v.b - seeds[j].b);
            if (d < best) {
                best = d;
                initial.at<int>(i, 0) = int(j);
            }
        }
    }
    const int savedThreads = cv::getNumThreads();
    if (state.range(2) > 0)
        cv::setNumThreads(int(state.range(2)));
    const cv::TermCriteria criteria(cv::TermCriteria::MAX_ITER | cv::TermCriteria::EPS, 60, 0.0);
    double oursMs = 0;
    double openCVMs = 0;
    int passes = 0;
    for (auto _ : state) {
        oursMs +=
            millisecondsOf([&] { benchmark::DoNotOptimize(ImagePalette::cluster(pixels, k, &passes)); });
        cv::Mat labels = initial.clone();
        cv::Mat centres;
        openCVMs += millisecondsOf([&] {
            benchmark::DoNotOptimize(cv::kmeans(data, int(seeds.size()), labels, criteria, 1,
                                                cv::KMEANS_USE_INITIAL_LABELS, centres));
        });
        // OpenCV's worker threads spin for a while after returning; let them
        // settle so that they do not slow our next turn down.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const int threads = cv::getNumThreads();
    cv::setNumThreads(savedThreads);
    const double iterations = double(state.iterations());
    state.counters["k"] = double(seeds.size());
    state.counters["passes"] = passes;
    state.counters["ours_ms"] = oursMs / iterations;
    state.counters["opencv_ms"] = openCVMs / iterations;
    state.counters["opencv_per_ours"] = openCVMs / oursMs;
    state.counters["opencv_threads"] = threads;
}
BENCHMARK(ClusterOverOpenCV)
    ->Args({0, 32, 0})
    ->Args({0, 32, 1})
    ->Args({12, 5, 0})
    ->Args({12, 5, 1})
    ->Args({12, 32, 0})
    ->Args({12, 32, 1})
    ->Args({48, 5, 0})
    ->Args({48, 32, 0})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(OpenCVCluster)
    ->Args({12, 5, 0})
    ->Args({12, 32, 0})
    ->Args({12, 5, 1})
    ->Args({12, 32, 1})
    ->Unit(benchmark::kMillisecond);

#endif

long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Growth of the peak resident size over one decode and extraction, against
// the size of the decoded picture. The peak is reset first (clear_refs 5).
void PeakMemory(benchmark::State& state)
{
    const Photo& p = photo(int(state.range(0)));
    const double decodedMiB = double(p.decoded.sizeInBytes()) / (1 << 20);
    double growthMiB = 0;
    bool reset = false;
    for (auto _ : state) {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        reset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        clear.close();
        const long before = statusKiB("VmRSS:");
        {
            PictureFile::Decoded decoded = PictureFile::read(p.path);
            benchmark::DoNotOptimize(
                ImagePalette::extract(decoded.picture, 5, ImagePalette::Emphasis::dominant));
            ImagePalette::forget(decoded.picture);
        }
        growthMiB = double(statusKiB("VmHWM:") - before) / 1024;
    }
    state.counters["decoded_MiB"] = decodedMiB;
    state.counters["peak_growth_MiB"] = growthMiB;
    state.counters["growth_per_decoded"] = growthMiB / decodedMiB;
    state.counters["peak_was_reset"] = reset ? 1 : 0;
}
BENCHMARK(PeakMemory)->Arg(12)->Arg(48)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
