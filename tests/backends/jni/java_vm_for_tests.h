// One Java VM for a whole test program, with the Android stand-ins on its class path, and what
// the tests arrange and read on the Java side directly through JNI. A process can create only one
// VM; it lives until the process ends.
#pragma once

#include <jni.h>

#include <string>

namespace orv::test {

// -Xcheck:jni makes the VM stop at any misuse of JNI by the code under test.
inline JavaVM* TestJavaVm() {
  static JavaVM* vm = [] {
    std::string classPath = std::string("-Djava.class.path=") + ORVANTA_ANDROID_STAND_INS;
    std::string checks = "-Xcheck:jni";
    JavaVMOption options[] = {{classPath.data(), nullptr}, {checks.data(), nullptr}};
    JavaVMInitArgs args{.version = JNI_VERSION_1_8, .nOptions = 2, .options = options, .ignoreUnrecognized = JNI_FALSE};
    JavaVM* created = nullptr;
    void* env = nullptr;
    return JNI_CreateJavaVM(&created, &env, &args) == JNI_OK ? created : nullptr;
  }();
  return vm;
}

inline JNIEnv* TestJavaEnv() {
  void* env = nullptr;
  TestJavaVm()->GetEnv(&env, JNI_VERSION_1_8);
  return static_cast<JNIEnv*>(env);
}

// The stand-ins' state: the system version, the current activity, and what they were asked.
class StandIns {
 public:
  StandIns() : env_(TestJavaEnv()) {}

  void SetSdkLevel(jint level) {
    jclass version = env_->FindClass("android/os/Build$VERSION");
    env_->SetStaticIntField(version, env_->GetStaticFieldID(version, "SDK_INT", "I"), level);
    env_->DeleteLocalRef(version);
  }

  // A new activity of that package becomes the host's current one.
  void SetActivity(const char* packageName) {
    jclass activityClass = env_->FindClass("android/app/Activity");
    jstring name = env_->NewStringUTF(packageName);
    jobject activity =
        env_->NewObject(activityClass, env_->GetMethodID(activityClass, "<init>", "(Ljava/lang/String;)V"), name);
    jclass host = env_->FindClass("com/orvanta/selu/AppHost");
    env_->SetStaticObjectField(host, env_->GetStaticFieldID(host, "currentActivity", "Landroid/app/Activity;"),
                               activity);
    for (jobject local : {jobject(activityClass), jobject(name), activity, jobject(host)}) env_->DeleteLocalRef(local);
  }

  // Every call the stand-ins recorded, one a line, oldest first.
  std::string Calls() {
    jclass log = env_->FindClass("orvanta/standin/CallLog");
    auto text = static_cast<jstring>(
        env_->CallStaticObjectMethod(log, env_->GetStaticMethodID(log, "joined", "()Ljava/lang/String;")));
    env_->ExceptionCheck();
    const char* chars = env_->GetStringUTFChars(text, nullptr);
    std::string result(chars);
    env_->ReleaseStringUTFChars(text, chars);
    env_->DeleteLocalRef(text);
    env_->DeleteLocalRef(log);
    return result;
  }

  void ClearCalls() {
    jclass log = env_->FindClass("orvanta/standin/CallLog");
    env_->CallStaticVoidMethod(log, env_->GetStaticMethodID(log, "clear", "()V"));
    env_->ExceptionCheck();
    env_->DeleteLocalRef(log);
  }

 private:
  JNIEnv* env_;
};

}  // namespace orv::test
