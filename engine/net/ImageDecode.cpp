/*
 * Turns PNG or JPEG bytes into tightly packed RGBA rows, refusing a picture whose header gives a
 * size over the caller's limits. DecodePngOrJpeg clears the result and picks the decoder by the
 * leading bytes; both decoders read the header, ask Fits, and only then allocate and decode.
 * libpng returns its errors, while libjpeg's leave by longjmp, so DecodeJpeg owns the memory and
 * RunJpeg makes the decoding calls on a JpegJob that carries limits, message and fault between
 * them.
 */
#include "engine/net/ImageDecode.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <png.h>

namespace engine {
namespace {

// A progressive JPEG may hold any number of scans, each a pass over the
// whole image: more than a real file has is refused.
constexpr int kMaxJpegScans = 64;

bool Fits(uint64_t w, uint64_t h, int maxSide, size_t maxPixelBytes) {
    // The chain checks the sides first, so the 64-bit product cannot overflow. 1024 x 1024 needs
    // 4194304 bytes and passes a cap of that size, while a side of 0 is refused.
    return w >= 1 && h >= 1 && w <= uint64_t(maxSide) && h <= uint64_t(maxSide) && w * h * 4 <= maxPixelBytes;
}

std::string TooLargeText(int maxSide) {
    return "image larger than " + std::to_string(maxSide) + " x " + std::to_string(maxSide);
}

ImageFault DecodePng(std::string_view bytes, int maxSide, size_t maxPixelBytes, DecodedImage& out, std::string& why) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        why = std::string("not an image (") + image.message + ")";
        png_image_free(&image);
        return ImageFault::NotAnImage;
    }
    if (!Fits(image.width, image.height, maxSide, maxPixelBytes)) {
        png_image_free(&image);
        why = TooLargeText(maxSide);
        return ImageFault::TooLarge;
    }
    image.format = PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE depends on the format, so that has to be set first. The row stride of 0 below
    // means rows without padding.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        why = std::string("the image cannot be decoded (") + image.message + ")";
        png_image_free(&image);
        return ImageFault::Damaged;
    }
    png_image_free(&image);
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba = std::move(pixels);
    return ImageFault::None;
}

// libjpeg reports errors by a jump out of the library; everything the jump
// crosses lives here, reached through one pointer, so no C++ object is
// skipped and no local is clobbered.
struct JpegJob {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    const unsigned char* data;
    unsigned long size;
    int maxSide;
    size_t maxPixelBytes;
    ImageFault fault;
    unsigned char* pixels;  // into the caller's buffer, sized after the header
    std::vector<uint8_t>* buffer;
};

// libjpeg passes only its own struct, so the job is found by stepping back from its errors member.
// This handler must not return, because the library's code after an error relies on that.
void OnJpegError(j_common_ptr c) {
    auto* job = reinterpret_cast<JpegJob*>(reinterpret_cast<char*>(c->err) - offsetof(JpegJob, errors));
    (*c->err->format_message)(c, job->message);
    std::longjmp(job->jump, 1);
}

void OnJpegMessage(j_common_ptr, int) {}  // warnings (a cut stream, extra bytes) stay quiet

void OnJpegProgress(j_common_ptr c) {
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    // Scan 64 still passes; scan 65 jumps out to RunJpeg.
    if (d->input_scan_number > kMaxJpegScans) {
        auto* job = reinterpret_cast<JpegJob*>(reinterpret_cast<char*>(c->err) - offsetof(JpegJob, errors));
        std::snprintf(job->message, sizeof job->message, "more than %d scans", kMaxJpegScans);
        std::longjmp(job->jump, 1);
    }
}

// 0: decoded; else the fault, with `job->message` set. Plain C inside.
bool RunJpeg(JpegJob* job) {
    // Set before the first library call below, as that may already raise an error. A jump lands
    // here with a non-zero value, and job->fault still holds the stage that was reached.
    if (setjmp(job->jump)) {
        jpeg_destroy_decompress(&job->info);
        return false;
    }
    jpeg_create_decompress(&job->info);
    // Has to follow jpeg_create_decompress, which clears the struct apart from err and
    // client_data.
    job->info.progress = &job->progress;
    jpeg_mem_src(&job->info, job->data, job->size);
    if (jpeg_read_header(&job->info, TRUE) != JPEG_HEADER_OK) {
        std::snprintf(job->message, sizeof job->message, "no image in the stream");
        job->fault = ImageFault::NotAnImage;
        jpeg_destroy_decompress(&job->info);
        return false;
    }
    if (!Fits(job->info.image_width, job->info.image_height, job->maxSide, job->maxPixelBytes)) {
        job->fault = ImageFault::TooLarge;
        jpeg_destroy_decompress(&job->info);
        return false;
    }
    // The header was accepted, so a library error from here on is reported as damaged data.
    job->fault = ImageFault::Damaged;
    // Must stand between reading the header, which sets a default colour space, and starting the
    // decode.
    job->info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&job->info);
    const size_t row = size_t(job->info.output_width) * 4;
    // The vector belongs to DecodeJpeg, so a later jump does not skip its destructor. For a width
    // of 100 a row is 400 bytes, and scanline 3 starts at 1200.
    job->buffer->resize(row * job->info.output_height);
    job->pixels = job->buffer->data();
    while (job->info.output_scanline < job->info.output_height) {
        JSAMPROW rows[1] = {job->pixels + row * job->info.output_scanline};
        jpeg_read_scanlines(&job->info, rows, 1);
    }
    jpeg_finish_decompress(&job->info);
    jpeg_destroy_decompress(&job->info);
    return true;
}

ImageFault DecodeJpeg(std::string_view bytes, int maxSide, size_t maxPixelBytes, DecodedImage& out, std::string& why) {
    auto job = std::make_unique<JpegJob>();  // zeroed
    std::vector<uint8_t> pixels;
    job->info.err = jpeg_std_error(&job->errors);
    // The handlers come after jpeg_std_error, which fills in its own set, including an error_exit
    // that ends the process.
    job->errors.error_exit = OnJpegError;
    job->errors.emit_message = OnJpegMessage;
    job->progress.progress_monitor = OnJpegProgress;
    job->data = reinterpret_cast<const unsigned char*>(bytes.data());
    job->size = static_cast<unsigned long>(bytes.size());
    job->maxSide = maxSide;
    job->maxPixelBytes = maxPixelBytes;
    job->fault = ImageFault::NotAnImage;
    job->buffer = &pixels;
    if (!RunJpeg(job.get())) {
        if (job->fault == ImageFault::TooLarge) {
            why = TooLargeText(maxSide);
        } else {
            why = std::string(job->fault == ImageFault::NotAnImage ? "not an image (" : "the image cannot be decoded (") +
                  job->message + ")";
        }
        return job->fault;
    }
    // Destroying the decompressor freed the library's memory, not the job's own fields, so the
    // size can still be read.
    out.width = int(job->info.output_width);
    out.height = int(job->info.output_height);
    out.rgba = std::move(pixels);
    return ImageFault::None;
}

}  // namespace

ImageFault DecodePngOrJpeg(std::string_view bytes, int maxSide, size_t maxPixelBytes, DecodedImage& out,
                           std::string& why) {
    out = {};
    const bool png = bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
    const bool jpeg = bytes.size() >= 3 && bytes.compare(0, 3, "\xff\xd8\xff") == 0;
    if (!png && !jpeg) {
        why = "not a PNG or JPEG image";
        return ImageFault::NotAnImage;
    }
    return png ? DecodePng(bytes, maxSide, maxPixelBytes, out, why) : DecodeJpeg(bytes, maxSide, maxPixelBytes, out, why);
}

}  // namespace engine
