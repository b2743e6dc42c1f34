<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>BusyReasonTexts</name>
    <message>
        <source>提醒已推迟（全屏中）</source>
        <translation>Reminder held (full screen)</translation>
    </message>
    <message>
        <source>提醒已推迟（通话中）</source>
        <translation>Reminder held (in a call)</translation>
    </message>
    <message>
        <source>提醒已推迟（勿扰模式）</source>
        <translation>Reminder held (do not disturb)</translation>
    </message>
</context>
<context>
    <name>BusyTexts</name>
    <message>
        <source>X11 全屏窗口</source>
        <translation>X11 full-screen windows</translation>
    </message>
    <message>
        <source>KDE Plasma 全屏窗口（KWin 脚本）</source>
        <translation>KDE Plasma full-screen windows (KWin script)</translation>
    </message>
    <message>
        <source>Wayland 全屏窗口（wlroots）</source>
        <translation>Wayland full-screen windows (wlroots)</translation>
    </message>
    <message>
        <source>通知服务的勿扰开关（dunst、KDE Plasma）</source>
        <translation>the notification server&apos;s do-not-disturb switch (dunst, KDE Plasma)</translation>
    </message>
    <message>
        <source>Xfce 通知的勿扰模式</source>
        <translation>Xfce notifications&apos; do-not-disturb mode</translation>
    </message>
    <message>
        <source>GNOME 勿扰模式</source>
        <translation>GNOME&apos;s do-not-disturb mode</translation>
    </message>
    <message>
        <source>麦克风录音</source>
        <translation>microphone recording</translation>
    </message>
    <message>
        <source>摄像头</source>
        <translation>camera</translation>
    </message>
    <message>
        <source>通话（%1）</source>
        <translation>calls (%1)</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>推迟提醒：声音服务已断开，不再检测麦克风录音</source>
        <translation>Holding reminders: the sound server disconnected; microphone recording is no longer watched</translation>
    </message>
    <message>
        <source>KWin 未回应</source>
        <translation>KWin did not answer</translation>
    </message>
    <message>
        <source>推迟提醒：KWin 脚本未能运行（%1），不再检测 KDE Plasma 全屏窗口</source>
        <translation>Holding reminders: the KWin script could not run (%1); KDE Plasma full-screen windows are no longer watched</translation>
    </message>
    <message>
        <source>推迟提醒：%1</source>
        <translation>Holding reminders for: %1</translation>
    </message>
    <message>
        <source>推迟提醒：此桌面无法检测全屏、勿扰或通话，提醒照常弹出</source>
        <translation>Holding reminders: this desktop cannot tell full screen, do not disturb or calls; reminders show as usual</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>显示此帮助并退出</source>
        <translation>Show this help and exit</translation>
    </message>
    <message>
        <source>显示版本并退出</source>
        <translation>Show the version and exit</translation>
    </message>
    <message>
        <source>vorbel：无法识别的参数“%1”
用 vorbel --help 查看用法。
</source>
        <translation>vorbel: unrecognised argument &apos;%1&apos;
See vorbel --help for usage.
</translation>
    </message>
    <message>
        <source>用法：vorbel [选项]
沃贝：久坐提醒托盘程序。不带参数运行时在系统托盘显示工作/休息倒计时。

选项：
  -h, --help     显示此帮助并退出
  -v, --version  显示版本并退出
</source>
        <translation>Usage: vorbel [OPTION]
Vorbel: a tray program that reminds you to get up and move. Run without arguments, it shows a work/rest countdown in the system tray.

Options:
  -h, --help     Show this help and exit
  -v, --version  Show the version and exit
</translation>
    </message>
    <message>
        <source>vorbel：无法识别的参数“”
用 vorbel --help 查看用法。
</source>
        <translation>vorbel: unrecognised argument &apos;&apos;
See vorbel --help for usage.
</translation>
    </message>
</context>
<context>
    <name>CountdownFloatingView</name>
    <message>
        <source>沃贝倒计时</source>
        <translation>Vorbel countdown</translation>
    </message>
    <message>
        <source>🌿 休息中</source>
        <translation>🌿 Resting</translation>
    </message>
    <message>
        <source>⏳ 久坐</source>
        <translation>⏳ Sitting</translation>
    </message>
    <message>
        <source>休息 %1 分钟</source>
        <translation>Rest %1 min</translation>
    </message>
    <message>
        <source>提醒 %1 分钟</source>
        <translation>Every %1 min</translation>
    </message>
</context>
<context>
    <name>DNDPeriod</name>
    <message>
        <source>每天</source>
        <translation>Every day</translation>
    </message>
    <message>
        <source>工作日（周一至周五）</source>
        <translation>Weekdays (Mon–Fri)</translation>
    </message>
    <message>
        <source>周末（周六、周日）</source>
        <translation>Weekends (Sat and Sun)</translation>
    </message>
    <message>
        <source>仅周日（单休常见）</source>
        <translation>Sundays only (six-day weeks)</translation>
    </message>
    <message>
        <source>仅周六</source>
        <translation>Saturdays only</translation>
    </message>
</context>
<context>
    <name>DNDSettingsView</name>
    <message>
        <source>小时</source>
        <translation>Hour</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>Minute</translation>
    </message>
    <message>
        <source>免打扰时段</source>
        <translation>Do-not-disturb periods</translation>
    </message>
    <message>
        <source>在设定时段内自动暂停提醒，结束后自动恢复。</source>
        <translation>Reminders pause during these periods and resume when they end.</translation>
    </message>
    <message>
        <source>可按星期重复（工作日 / 周末 / 单休等）。</source>
        <translation>Each can repeat on chosen days (weekdays, weekends, six-day weeks…).</translation>
    </message>
    <message>
        <source>当前处于免打扰状态</source>
        <translation>Do not disturb is on now</translation>
    </message>
    <message>
        <source>暂无免打扰时段</source>
        <translation>No do-not-disturb periods yet</translation>
    </message>
    <message>
        <source>点击下方「添加时段」开始设置</source>
        <translation>Click &quot;Add period&quot; below to set one up</translation>
    </message>
    <message>
        <source>%1 启用</source>
        <translation>%1 on</translation>
    </message>
    <message>
        <source>删除 %1</source>
        <translation>Delete %1</translation>
    </message>
    <message>
        <source>从</source>
        <translation>From</translation>
    </message>
    <message>
        <source>到</source>
        <translation>To</translation>
    </message>
    <message>
        <source>重复</source>
        <translation>Repeat</translation>
    </message>
    <message>
        <source>每天</source>
        <translation>Every day</translation>
    </message>
    <message>
        <source>工作日</source>
        <translation>Weekdays</translation>
    </message>
    <message>
        <source>周末（双休）</source>
        <translation>Weekends (Sat and Sun)</translation>
    </message>
    <message>
        <source>仅周日（单休）</source>
        <translation>Sundays only (six-day week)</translation>
    </message>
    <message>
        <source>仅周六</source>
        <translation>Saturdays only</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>工作日：周一至周五，上述时段内免打扰。</source>
        <translation>Weekdays: Monday to Friday, during the hours above.</translation>
    </message>
    <message>
        <source>双休：仅在周六、日生效；上面两行填写当天内从几点到几点免打扰（可跨午夜，如 20:00–10:00）。</source>
        <translation>Weekends: Saturday and Sunday only; the two rows above give the hours of the day (they may cross midnight, as 20:00–10:00).</translation>
    </message>
    <message>
        <source>上述时段仅在对应那一天生效。</source>
        <translation>The hours above apply on that day only.</translation>
    </message>
    <message>
        <source>选择生效的星期</source>
        <translation>Days it applies on</translation>
    </message>
    <message>
        <source>日</source>
        <translation>Su</translation>
    </message>
    <message>
        <source>一</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>二</source>
        <translation>Tu</translation>
    </message>
    <message>
        <source>三</source>
        <translation>We</translation>
    </message>
    <message>
        <source>四</source>
        <translation>Th</translation>
    </message>
    <message>
        <source>五</source>
        <translation>Fr</translation>
    </message>
    <message>
        <source>六</source>
        <translation>Sa</translation>
    </message>
    <message>
        <source>周日</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>周一</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>周二</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>周三</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>周四</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>周五</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>周六</source>
        <translation>Saturday</translation>
    </message>
    <message>
        <source>确认添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>收起</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>添加时段</source>
        <translation>Add period</translation>
    </message>
</context>
<context>
    <name>DNDSettingsWindowController</name>
    <message>
        <source>免打扰时段设置</source>
        <translation>Do-not-disturb periods</translation>
    </message>
    <message>
        <source>免打扰设置窗口</source>
        <translation>The do-not-disturb window</translation>
    </message>
</context>
<context>
    <name>DragSlider</name>
    <message>
        <source>%1 分钟</source>
        <translation>%1 min</translation>
    </message>
</context>
<context>
    <name>EventQueue</name>
    <message>
        <source>待同步事件中有无法读取的记录，已保留其余 %1 条，原始数据备份到 %2</source>
        <translation>Some records waiting to sync could not be read; kept the other %1, the original data is backed up at %2</translation>
    </message>
    <message>
        <source>待同步事件中有无法读取的记录，备份失败，暂不改写：%1</source>
        <translation>Some records waiting to sync could not be read, and backing them up failed; left unchanged for now: %1</translation>
    </message>
</context>
<context>
    <name>GraphicalSession</name>
    <message>
        <source>未找到图形会话：沃贝需要在桌面会话中运行（DISPLAY 与 WAYLAND_DISPLAY 均未设置，或所指的显示无法连接）</source>
        <translation>No graphical session found: Vorbel needs to run in a desktop session (neither DISPLAY nor WAYLAND_DISPLAY is set, or the display they name cannot be reached)</translation>
    </message>
    <message>
        <source>沃贝</source>
        <translation>Vorbel</translation>
    </message>
</context>
<context>
    <name>HistoryTexts</name>
    <message>
        <source>久坐历史文件已损坏，无法读取：已另存为 %1，并重新开始记录</source>
        <translation>The sitting history file is damaged and cannot be read: it was set aside as %1 and a new history begins</translation>
    </message>
    <message>
        <source>久坐历史暂时无法写入（%1），稍后重试；计时不受影响</source>
        <translation>The sitting history cannot be written right now (%1); will try again later. The timer is not affected</translation>
    </message>
    <message>
        <source>久坐历史文件 %1 来自更新版本的沃贝：此版本不改动它，也不再记录历史</source>
        <translation>The sitting history file %1 comes from a newer Vorbel: this version leaves it as it is and records no history</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>End</translation>
    </message>
    <message>
        <source>时长（秒）</source>
        <translation>Duration (s)</translation>
    </message>
    <message>
        <source>结束方式</source>
        <translation>Ended by</translation>
    </message>
    <message>
        <source>久坐</source>
        <translation>Sitting</translation>
    </message>
    <message>
        <source>休息</source>
        <translation>Rest</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>免打扰</source>
        <translation>Do not disturb</translation>
    </message>
    <message>
        <source>提醒休息</source>
        <translation>Reminder</translation>
    </message>
    <message>
        <source>离开休息</source>
        <translation>Away from the computer</translation>
    </message>
    <message>
        <source>进入免打扰</source>
        <translation>Do not disturb began</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>更改间隔</source>
        <translation>Interval changed</translation>
    </message>
    <message>
        <source>休息完成</source>
        <translation>Rest over</translation>
    </message>
    <message>
        <source>恢复计时</source>
        <translation>Resumed</translation>
    </message>
    <message>
        <source>5 分钟后再提醒</source>
        <translation>Remind me in 5 minutes</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>异常退出</source>
        <translation>Ended unexpectedly</translation>
    </message>
</context>
<context>
    <name>LoginAutostart</name>
    <message>
        <source>无法删除登录自动启动项 %1：%2</source>
        <translation>Cannot remove the start-at-login entry %1: %2</translation>
    </message>
    <message>
        <source>无法写入登录自动启动项 %1：无法创建文件夹</source>
        <translation>Cannot write the start-at-login entry %1: the folder cannot be created</translation>
    </message>
    <message>
        <source>无法写入登录自动启动项 %1：%2</source>
        <translation>Cannot write the start-at-login entry %1: %2</translation>
    </message>
    <message>
        <source>已设置登录时自动启动；可在托盘菜单的“登录时自动启动”中关闭</source>
        <translation>Vorbel now starts when you log in; turn this off with &quot;Start at login&quot; in the tray menu</translation>
    </message>
</context>
<context>
    <name>NotificationManager</name>
    <message>
        <source>通知权限未授予，使用应用内弹窗</source>
        <translation>Notifications are not allowed; using the popup instead</translation>
    </message>
    <message>
        <source>沃贝</source>
        <translation>Vorbel</translation>
    </message>
    <message>
        <source>🪑 沃贝</source>
        <translation>🪑 Vorbel</translation>
    </message>
    <message>
        <source>通知发送失败：%1: %2</source>
        <translation>Could not send the notification: %1: %2</translation>
    </message>
    <message>
        <source>已发送提醒通知</source>
        <translation>Reminder notification sent</translation>
    </message>
    <message>
        <source>🧘 起来动一动</source>
        <translation>🧘 Time to move</translation>
    </message>
    <message>
        <source>好的</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>PairingTextInput</name>
    <message>
        <source>完整配对串</source>
        <translation>Full pairing string</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>剪切</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>拷贝</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
</context>
<context>
    <name>PairingView</name>
    <message>
        <source>连接小程序</source>
        <translation>Connect the mini program</translation>
    </message>
    <message>
        <source>如何连接</source>
        <translation>How to connect</translation>
    </message>
    <message>
        <source>1. 打开「沃贝」小程序 → 我的 → 生成配对码
2. 可整段粘贴「完整配对串」，或只输入 6 位数字配对码
3. 点「连接」或在上框按回车</source>
        <translation>1. In the Vorbel mini program, open Me → Generate pairing code
2. Paste the whole &quot;full pairing string&quot;, or type just the 6-digit pairing code
3. Click Connect, or press Enter in the box above</translation>
    </message>
    <message>
        <source>完整配对串（以 VB2: 开头）</source>
        <translation>Full pairing string (starts with VB2:)</translation>
    </message>
    <message>
        <source>粘贴小程序里「完整配对串」…</source>
        <translation>Paste the full pairing string from the mini program…</translation>
    </message>
    <message>
        <source>连接中...</source>
        <translation>Connecting…</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>待同步</source>
        <translation>Waiting to sync</translation>
    </message>
    <message>
        <source>%1 条</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>最近同步</source>
        <translation>Last sync</translation>
    </message>
    <message>
        <source>最近错误</source>
        <translation>Last error</translation>
    </message>
    <message>
        <source>未找到系统密钥环，配对凭据保存在仅本用户可读的文件中。</source>
        <translation>No system keyring found: the pairing credentials are kept in a file only you can read.</translation>
    </message>
    <message>
        <source>立即同步</source>
        <translation>Sync now</translation>
    </message>
    <message>
        <source>断开连接</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>作用</source>
        <translation>What it does</translation>
    </message>
    <message>
        <source>立刻上传「待同步」里的久坐记录到云端，小程序统计与明细才会更新。</source>
        <translation>Uploads the sitting records waiting to sync now, so the mini program&apos;s statistics and details are up to date.</translation>
    </message>
    <message>
        <source>何时用</source>
        <translation>When to use it</translation>
    </message>
    <message>
        <source>刚提醒完想马上在手机查看、网络曾中断后想手动试一次，或「待同步」条数一直大于 0 时。</source>
        <translation>To see a reminder on your phone straight away, to try again after the network was down, or when &quot;Waiting to sync&quot; stays above 0.</translation>
    </message>
</context>
<context>
    <name>PairingWindowController</name>
    <message>
        <source>连接小程序</source>
        <translation>Connect the mini program</translation>
    </message>
    <message>
        <source>连接窗口</source>
        <translation>The pairing window</translation>
    </message>
</context>
<context>
    <name>PairingWindowModel</name>
    <message>
        <source>尚未同步</source>
        <translation>Not synced yet</translation>
    </message>
</context>
<context>
    <name>PanelView</name>
    <message>
        <source>沃贝</source>
        <translation>Vorbel</translation>
    </message>
    <message>
        <source>健康从每一次起身开始</source>
        <translation>Health starts every time you stand up</translation>
    </message>
    <message>
        <source>休息中</source>
        <translation>Resting</translation>
    </message>
    <message>
        <source>久坐中</source>
        <translation>Sitting</translation>
    </message>
    <message>
        <source>%1 分钟</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>免打扰中 · 提醒已暂停</source>
        <translation>Do not disturb · reminders paused</translation>
    </message>
    <message>
        <source>提醒间隔</source>
        <translation>Remind every</translation>
    </message>
    <message>
        <source>休息间隔</source>
        <translation>Rest for</translation>
    </message>
    <message>
        <source>提醒时显示悬浮窗</source>
        <translation>Show the floating card</translation>
    </message>
    <message>
        <source>暂停提醒</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>继续提醒</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>现在提醒</source>
        <translation>Remind now</translation>
    </message>
    <message>
        <source>菜单</source>
        <translation>Menu</translation>
    </message>
</context>
<context>
    <name>PanelWindow</name>
    <message>
        <source>沃贝</source>
        <translation>Vorbel</translation>
    </message>
    <message>
        <source>面板无法加载：%1</source>
        <translation>The panel could not be loaded: %1</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>设置文件无法读取，已移到 %1</source>
        <translation>The settings file could not be read and was moved to %1</translation>
    </message>
    <message>
        <source>设置文件无法读取：%1</source>
        <translation>The settings file could not be read: %1</translation>
    </message>
    <message>
        <source>设置文件无法完整解析，备份也未成功：%1</source>
        <translation>The settings file could not be read in full, and backing it up failed: %1</translation>
    </message>
    <message>
        <source>设置文件无法完整解析，已备份到 %1</source>
        <translation>The settings file could not be read in full; it was backed up to %1</translation>
    </message>
    <message>
        <source>已逐行找回 %1 项设置</source>
        <translation>Recovered %1 settings line by line</translation>
    </message>
    <message>
        <source>以下设置项无法读取，已按未设置处理：%1</source>
        <translation>These settings could not be read and are treated as not set: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>设置无法保存到 %1，本次运行的更改不会保留</source>
        <translation>Settings cannot be saved to %1; changes made now will not be kept</translation>
    </message>
</context>
<context>
    <name>PresenceTexts</name>
    <message>
        <source>登录管理器（锁屏与睡眠）</source>
        <translation>the login manager (lock screen and sleep)</translation>
    </message>
    <message>
        <source>GNOME 空闲监视（键盘与鼠标）</source>
        <translation>GNOME&apos;s idle monitor (keyboard and mouse)</translation>
    </message>
    <message>
        <source>Wayland 空闲通知（键盘与鼠标）</source>
        <translation>Wayland idle notifications (keyboard and mouse)</translation>
    </message>
    <message>
        <source>X11 空闲计时（键盘与鼠标）</source>
        <translation>the X11 idle timer (keyboard and mouse)</translation>
    </message>
    <message>
        <source>离开检测：%1</source>
        <translation>Telling when you are away through: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>离开检测：此桌面无法检测离开，离开时间仍计为久坐</source>
        <translation>Telling when you are away: this desktop cannot tell; time away still counts as sitting</translation>
    </message>
    <message>
        <source>离开检测：%1 已不可用</source>
        <translation>Telling when you are away: %1 is no longer available</translation>
    </message>
    <message>
        <source>离开检测：%1 已恢复</source>
        <translation>Telling when you are away: %1 is back</translation>
    </message>
</context>
<context>
    <name>QuickSetup</name>
    <message>
        <source>%1无法加载：%2</source>
        <translation>%1 could not be loaded: %2</translation>
    </message>
</context>
<context>
    <name>ReminderAlertDialog</name>
    <message>
        <source>沃贝</source>
        <translation>Vorbel</translation>
    </message>
</context>
<context>
    <name>ReminderPopupView</name>
    <message>
        <source>起来动一动</source>
        <translation>Time to move</translation>
    </message>
    <message>
        <source>好的，马上动！</source>
        <translation>OK, I&apos;m up!</translation>
    </message>
</context>
<context>
    <name>ReminderTexts</name>
    <message>
        <source>站起来走走，活动一下颈椎</source>
        <translation>Stand up, walk about and loosen your neck</translation>
    </message>
    <message>
        <source>喝杯水，休息一下眼睛</source>
        <translation>Drink a glass of water and rest your eyes</translation>
    </message>
    <message>
        <source>起身伸展，久坐伤身</source>
        <translation>Get up and stretch: sitting too long does you no good</translation>
    </message>
    <message>
        <source>走两步，放松一下</source>
        <translation>Take a few steps and relax</translation>
    </message>
    <message>
        <source>深呼吸，活动肩颈</source>
        <translation>Breathe deeply and move your shoulders and neck</translation>
    </message>
    <message>
        <source>该起来活动一下了！</source>
        <translation>Time to get up and move!</translation>
    </message>
    <message>
        <source>5 分钟后再提醒</source>
        <translation>Remind me in 5 minutes</translation>
    </message>
</context>
<context>
    <name>ReminderWindowController</name>
    <message>
        <source>沃贝</source>
        <translation>Vorbel</translation>
    </message>
    <message>
        <source>提醒弹窗</source>
        <translation>The reminder popup</translation>
    </message>
</context>
<context>
    <name>SecretStore</name>
    <message>
        <source>配对凭据文件可被其他用户读取，已改为仅本用户可读：%1</source>
        <translation>Other users could read the pairing credentials file; it is now readable by you only: %1</translation>
    </message>
    <message>
        <source>系统密钥环暂时无法保存配对凭据（可能未解锁），本次运行先保留在内存中，稍后重试</source>
        <translation>The system keyring cannot store the pairing credentials right now (it may be locked); they are kept in memory for this run and saved later</translation>
    </message>
    <message>
        <source>未找到可用的系统密钥环，配对凭据也无法保存到 %1</source>
        <translation>No usable system keyring found, and the pairing credentials cannot be saved to %1 either</translation>
    </message>
    <message>
        <source>未找到可用的系统密钥环，配对凭据已保存到仅本用户可读的文件 %1</source>
        <translation>No usable system keyring found: the pairing credentials were saved to %1, a file only you can read</translation>
    </message>
</context>
<context>
    <name>StatisticsTexts</name>
    <message>
        <source>久坐统计</source>
        <translation>Sitting statistics</translation>
    </message>
    <message>
        <source>久坐统计窗口</source>
        <translation>The statistics window</translation>
    </message>
    <message>
        <source>前一天</source>
        <translation>Previous day</translation>
    </message>
    <message>
        <source>后一天</source>
        <translation>Next day</translation>
    </message>
    <message>
        <source>久坐时间</source>
        <translation>Time sitting</translation>
    </message>
    <message>
        <source>久坐次数</source>
        <translation>Sitting periods</translation>
    </message>
    <message>
        <source>最长一次</source>
        <translation>Longest</translation>
    </message>
    <message>
        <source>起身休息</source>
        <translation>Breaks</translation>
    </message>
    <message>
        <source>推迟的提醒</source>
        <translation>Held reminders</translation>
    </message>
    <message>
        <source>全天时间线</source>
        <translation>The day</translation>
    </message>
    <message>
        <source>久坐</source>
        <translation>Sitting</translation>
    </message>
    <message>
        <source>休息</source>
        <translation>Rest</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>免打扰</source>
        <translation>Do not disturb</translation>
    </message>
    <message>
        <source>近 7 天</source>
        <translation>Last 7 days</translation>
    </message>
    <message>
        <source>近 30 天</source>
        <translation>Last 30 days</translation>
    </message>
    <message>
        <source>导出 CSV…</source>
        <translation>Export CSV…</translation>
    </message>
    <message>
        <source>清除历史…</source>
        <translation>Clear history…</translation>
    </message>
    <message>
        <source>清除全部久坐历史？此操作无法撤销。</source>
        <translation>Clear the whole sitting history? This cannot be undone.</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>久坐历史已清除</source>
        <translation>Sitting history cleared</translation>
    </message>
    <message>
        <source>导出久坐历史</source>
        <translation>Export sitting history</translation>
    </message>
    <message>
        <source>CSV 文件</source>
        <translation>CSV files</translation>
    </message>
    <message>
        <source>久坐历史.csv</source>
        <translation>sitting-history.csv</translation>
    </message>
    <message>
        <source>已导出到 %1</source>
        <translation>Exported to %1</translation>
    </message>
    <message>
        <source>无法写入 %1，未导出</source>
        <translation>Cannot write %1; nothing was exported</translation>
    </message>
    <message>
        <source>历史文件正忙，未能清除，请稍后再试</source>
        <translation>The history file is busy and was not cleared; please try again later</translation>
    </message>
    <message>
        <source>还没有记录：沃贝运行时会自动记下每段久坐与休息</source>
        <translation>Nothing recorded yet: while Vorbel runs it records every period of sitting and rest</translation>
    </message>
    <message>
        <source>不到 1 分</source>
        <translation>under 1 min</translation>
    </message>
    <message>
        <source>0 分</source>
        <translation>0 min</translation>
    </message>
    <message>
        <source>%1 分</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 小时</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>%1 小时 %2 分</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>%1 次</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>提醒后 %1 次 · 自然 %2 次</source>
        <translation>%1 after a reminder · %2 on your own</translation>
    </message>
    <message>
        <source>等待 %1 次 · 稍后 %2 次</source>
        <translation>%1 waited · %2 postponed</translation>
    </message>
    <message>
        <source>M月d日 dddd</source>
        <translation>dddd, MMMM d</translation>
    </message>
    <message>
        <source>M/d</source>
        <translation>M/d</translation>
    </message>
    <message>
        <source>%1：久坐 %2，最长一次 %3</source>
        <translation>%1: sitting %2, longest %3</translation>
    </message>
    <message>
        <source>近 %1 天中有记录的 %2 天：平均每天久坐 %3，最长一次平均 %4</source>
        <translation>On the %2 recorded days of the last %1: sitting %3 a day on average, longest %4 on average</translation>
    </message>
    <message>
        <source>%1 %2–%3</source>
        <translation>%1 %2–%3</translation>
    </message>
    <message>
        <source>今天 %1</source>
        <translation>Today, %1</translation>
    </message>
    <message>
        <source>昨天 %1</source>
        <translation>Yesterday, %1</translation>
    </message>
</context>
<context>
    <name>StatisticsView</name>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>SyncError</name>
    <message>
        <source>服务返回 %1：%2</source>
        <translation>The service answered %1: %2</translation>
    </message>
    <message>
        <source>服务返回 %1</source>
        <translation>The service answered %1</translation>
    </message>
    <message>
        <source>网络异常：%1</source>
        <translation>Network problem: %1</translation>
    </message>
    <message>
        <source>

请确认：① 使用小程序里的「完整配对串」；② 云开发已为 createPairingCode 配置 VB_HTTP_HOST（见项目 miniprogram/README）；③ 关闭可能拦截 HTTPS 的系统代理 / 抓包工具。</source>
        <translation>

Please check: ① you used the &quot;full pairing string&quot; from the mini program; ② the cloud functions have VB_HTTP_HOST set for createPairingCode (see the project&apos;s miniprogram/README); ③ no system proxy or capture tool intercepts HTTPS.</translation>
    </message>
    <message>
        <source>尚未连接小程序，请先在小程序「我的」生成配对码</source>
        <translation>Not connected to the mini program yet: first generate a pairing code under Me in the mini program</translation>
    </message>
    <message>
        <source>配对串格式不正确。可粘贴完整 VB2: 串，或输入 6 位数字配对码。自建包若使用其他云环境，可用构建选项或环境变量 VorbelDefaultPairingHost 覆盖默认域名。</source>
        <translation>Not a valid pairing string. Paste the whole VB2: string, or type the 6-digit pairing code. A build for another cloud environment can set its host with a build option or the VorbelDefaultPairingHost variable.</translation>
    </message>
    <message>
        <source>服务响应解析失败</source>
        <translation>The service&apos;s answer could not be read</translation>
    </message>
</context>
<context>
    <name>SyncService</name>
    <message>
        <source>无法通知云端撤销配对，请检查网络后重试。</source>
        <translation>Could not tell the cloud service to revoke the pairing; check the network and try again.</translation>
    </message>
    <message>
        <source>配对已在小程序端取消，请重新生成配对码连接</source>
        <translation>The pairing was cancelled in the mini program; generate a new pairing code to connect again</translation>
    </message>
    <message>
        <source>已连接 · %1</source>
        <translation>Connected · %1</translation>
    </message>
</context>
<context>
    <name>TimerManager</name>
    <message>
        <source>免打扰时段列表（%1）无法读取，已忽略；修改时段前原内容保留</source>
        <translation>The do-not-disturb periods (%1) could not be read and are ignored; they are kept as stored until you change the periods</translation>
    </message>
</context>
<context>
    <name>Translations</name>
    <message>
        <source>中文</source>
        <extracomment>The name of the language of this translation, in that language: &quot;English&quot;, &quot;Deutsch&quot;, &quot;Français&quot;.</extracomment>
        <translation>English</translation>
    </message>
</context>
<context>
    <name>TrayTexts</name>
    <message>
        <source>距下次提醒: %1</source>
        <translation>Next reminder in: %1</translation>
    </message>
    <message>
        <source>🔕 免打扰</source>
        <translation>🔕 Do not disturb</translation>
    </message>
    <message>
        <source>⏸ 暂停提醒</source>
        <translation>⏸ Pause reminders</translation>
    </message>
    <message>
        <source>▶ 恢复提醒</source>
        <translation>▶ Resume reminders</translation>
    </message>
    <message>
        <source>🔄 立即重置</source>
        <translation>🔄 Reset now</translation>
    </message>
    <message>
        <source>🖥️ 隐藏悬浮窗</source>
        <translation>🖥️ Hide floating card</translation>
    </message>
    <message>
        <source>🖥️ 显示悬浮窗</source>
        <translation>🖥️ Show floating card</translation>
    </message>
    <message>
        <source>🔕 免打扰中…</source>
        <translation>🔕 Do not disturb on…</translation>
    </message>
    <message>
        <source>🔕 免打扰设置</source>
        <translation>🔕 Do-not-disturb periods…</translation>
    </message>
    <message>
        <source>📊 久坐统计</source>
        <translation>📊 Sitting statistics…</translation>
    </message>
    <message>
        <source>🔗 连接小程序…</source>
        <translation>🔗 Connect mini program…</translation>
    </message>
    <message>
        <source>🔗 已连接小程序</source>
        <translation>🔗 Mini program connected…</translation>
    </message>
    <message>
        <source>🔗 已连接 · 待同步 %1</source>
        <translation>🔗 Connected · %1 to sync…</translation>
    </message>
    <message>
        <source>⏰ 提醒间隔</source>
        <translation>⏰ Remind every</translation>
    </message>
    <message>
        <source>1 小时</source>
        <translation>1 hour</translation>
    </message>
    <message>
        <source>1.5 小时</source>
        <translation>1.5 hours</translation>
    </message>
    <message>
        <source>2 小时</source>
        <translation>2 hours</translation>
    </message>
    <message>
        <source>3 小时</source>
        <translation>3 hours</translation>
    </message>
    <message>
        <source>%1 分钟</source>
        <translation>%1 minutes</translation>
    </message>
    <message>
        <source>▣ 显示小窗</source>
        <translation>▣ Show panel</translation>
    </message>
    <message>
        <source>离开时自动计为休息</source>
        <translation>Count time away as a break</translation>
    </message>
    <message>
        <source>（此桌面无法检测离开）</source>
        <translation> (this desktop can&apos;t tell)</translation>
    </message>
    <message>
        <source>全屏或勿扰时推迟提醒</source>
        <translation>Hold reminders in full screen or do not disturb</translation>
    </message>
    <message>
        <source>登录时自动启动</source>
        <translation>Start at login</translation>
    </message>
    <message>
        <source>ℹ️ 关于软件</source>
        <translation>ℹ️ About Vorbel</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>未找到系统托盘：沃贝仍在后台计时，再次运行 vorbel 可打开面板；托盘出现后图标会自动显示</source>
        <translation>No system tray found: Vorbel keeps counting in the background; run vorbel again to open the panel. The icon appears once a tray does</translation>
    </message>
    <message>
        <source>沃贝</source>
        <translation>Vorbel</translation>
    </message>
    <message>
        <source>好的</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>版本 %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>一个小巧的 Linux 桌面托盘沃贝工具</source>
        <translation>A small tray utility for the Linux desktop that reminds you to move</translation>
    </message>
    <message>
        <source>功能：</source>
        <translation>Features:</translation>
    </message>
    <message>
        <source>• 菜单栏实时显示倒计时</source>
        <translation>• A live countdown in the tray</translation>
    </message>
    <message>
        <source>• 沃贝间隔（1–180 分钟）与休息间隔（1–30 分钟）</source>
        <translation>• Reminder interval (1–180 minutes) and rest length (1–30 minutes)</translation>
    </message>
    <message>
        <source>• 支持暂停/恢复/立即提醒</source>
        <translation>• Pause, resume, remind now</translation>
    </message>
    <message>
        <source>• 悬浮倒计时窗口（可拖动）</source>
        <translation>• A floating countdown card (drag it anywhere)</translation>
    </message>
    <message>
        <source>微信小程序（配套）：</source>
        <translation>WeChat mini program (companion):</translation>
    </message>
    <message>
        <source>• 「今日」久坐打卡；今日页可开「客户端运行情况」看 Mac 计时与在线状态</source>
        <translation>• Today: sitting check-ins; turn on &quot;Client status&quot; to see this computer&apos;s timer and whether it is online</translation>
    </message>
    <message>
        <source>• 「统计」按日久坐与起身，支持单日明细</source>
        <translation>• Statistics: sitting and breaks by day, with each day in detail</translation>
    </message>
    <message>
        <source>• 「我的」配对本 Mac；重算统计、清缓存与云端数据</source>
        <translation>• Me: pair this computer; recount statistics, clear the cache and the cloud data</translation>
    </message>
    <message>
        <source>🌐 语言</source>
        <translation>🌐 Language</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>System language</translation>
    </message>
</context>
<context>
    <name>UnixSignals</name>
    <message>
        <source>无法安装信号处理</source>
        <translation>Cannot install the signal handlers</translation>
    </message>
</context>
<context>
    <name>Uploader</name>
    <message>
        <source>事件被拒（%1）：%2</source>
        <translation>Event refused (%1): %2</translation>
    </message>
</context>
<context>
    <name>WindowTexts</name>
    <message>
        <source>%1无法单独启动（%2），改在本进程中打开</source>
        <translation>%1 could not start on its own (%2); opening it in this process instead</translation>
    </message>
    <message>
        <source>%1意外退出</source>
        <translation>%1 ended unexpectedly</translation>
    </message>
    <message>
        <source>%1请从托盘菜单打开</source>
        <translation>%1 opens from the tray menu</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>沃贝已在运行，已请它打开面板</source>
        <translation>Vorbel is already running; asked it to open its panel</translation>
    </message>
</context>
</TS>
