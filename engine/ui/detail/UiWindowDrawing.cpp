/*
 * Owns the GL textures behind the UI and feeds each frame's draw list to ImGui. Submit makes sure
 * the font atlas is uploaded, notes the pictures the batches use, then calls SubmitToImGui, which
 * comes back through PictureTexture for picture batches, so uploads happen while the list is being
 * appended. Last, pictures whose engine texture is gone lose their GL texture. The destructor
 * deletes GL textures too, so it also needs the context.
 */
#include "engine/ui/detail/UiWindowDrawing.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/ui/detail/UiImGui.h"

namespace engine {

namespace {

ImTextureID ToImTexture(unsigned int gl) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(gl)); }

// Uploads RGBA8 pixels into `gl` (made when 0), keeping the caller's binding.
unsigned int UploadRgba(unsigned int gl, int w, int h, const unsigned char* pixels, bool linear) {
    GLint previous = 0, alignment = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    if (gl == 0) glGenTextures(1, &gl);
    glBindTexture(GL_TEXTURE_2D, gl);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Reads rows as tightly packed. With an alignment of 8, GL would take a row of 3 pixels, 12
    // bytes, to fill 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return gl;
}

}  // namespace

UiWindowDrawing::UiWindowDrawing() = default;

UiWindowDrawing::~UiWindowDrawing() {
    // Text measuring must not go on with an atlas whose texture is about to be deleted. An atlas
    // made active since then is left alone.
    if (fonts_ && &ActiveFontMetrics() == fonts_.get()) SetActiveFontMetrics(nullptr);
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    for (auto& [id, p] : pictures_) {
        if (p.gl) glDeleteTextures(1, &p.gl);
    }
}

bool UiWindowDrawing::PrepareFonts() {
    // There is one attempt only: after a failure, later calls return false without searching for
    // fonts again.
    if (fontsTried_) return fontTexture_ != 0;
    fontsTried_ = true;
    auto fonts = std::make_shared<UiFontAtlas>();
    fonts->Build(UiFontAtlas::FindSystemFonts());  // logs what it found or fell back to
    if (!fonts->built()) return false;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    fonts->GetPixels(pixels, w, h);
    if (!pixels || w <= 0 || h <= 0) {
        Log::Error("UI font: the atlas has no pixels; texts draw as boxes");
        return false;
    }
    fontTexture_ = UploadRgba(0, w, h, pixels, true);
    fonts->SetTextureId(ToImTexture(fontTexture_));
    fonts_ = std::move(fonts);
    SetActiveFontMetrics(fonts_);
    return true;
}

ImTextureID UiWindowDrawing::PictureTexture(const Texture& t) {
    auto* image = dynamic_cast<const Texture2D*>(&t);
    if (!image) {
        Log::Once("ui.picture." + t.name, "UI: '{}' is not a picture texture; drawn in its colour", t.name);
        return nullptr;
    }
    // A new id gets an entry with gl 0, which forces the first upload. A later version is uploaded
    // into the same GL name. Submit has already set the entry's weak reference; without it the
    // entry would count as expired in DropUnusedPictures.
    Picture& p = pictures_[t.id()];
    if (p.gl == 0 || p.version != t.version()) {
        // engine textures keep their bottom row first, as GL does
        p.gl = UploadRgba(p.gl, t.width(), t.height(), image->pixels().data(), t.filterMode == FilterMode::Bilinear);
        p.version = t.version();
    }
    return ToImTexture(p.gl);
}

void UiWindowDrawing::DropUnusedPictures() {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (it->second.texture.expired()) {
            if (it->second.gl) glDeleteTextures(1, &it->second.gl);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
}

void UiWindowDrawing::Submit(const UiDrawList& list, ImDrawList& out) {
    if (!PrepareFonts()) {
        Log::Once("ui.nofonts", "UI: no font atlas; the UI is not drawn");
        return;
    }
    for (const UiDrawBatch& b : list.batches) {
        if (b.mesh.picture) pictures_[b.mesh.picture->id()].texture = b.mesh.picture;
    }
    UiImGuiTextures tex;
    tex.font = ToImTexture(fontTexture_);
    Vec2 white = fonts_->whitePixelUv();
    tex.whiteUv = ImVec2(white.x, white.y);
    tex.resolve = [this](const Texture& t) { return PictureTexture(t); };
    SubmitToImGui(list, out, tex);
    // The list still holds its own pictures here, so none that was just submitted can be dropped.
    DropUnusedPictures();
}

}  // namespace engine
