<?php
// The peer of the web-form benchmark: the query page of a logged-in user showing the
// stored form "门店查询.frm" as the extension writes it, from the same rows: the
// session, the document's row checked against the folder tree (PHP keeps nothing
// between requests, so it reads the tree each time) with the same access rule, the
// recent files and the log written, then the form's statements: the combo box's and
// the check list's items, the tree and, for each of its leaves, the shops of the
// dependent check list (one prepared statement, run with each leaf's value). The
// form itself is written out here as the page it gives; the texts from rows are
// escaped for HTML and for script literals as the extension escapes them.
require __DIR__ . '/session.php';
require __DIR__ . '/tree.php';
$h = function ($text) { return str_replace(["\r\n", "\n"], '<br>', htmlspecialchars($text, ENT_COMPAT)); };
$js = function ($text) {
    return strtr($text, ['\\' => '\\\\', "'" => "\\'", '"' => '\\"', "\r" => '\\r', "\n" => '\\n', '<' => '\\x3C',
                         "\u{2028}" => '\\u2028', "\u{2029}" => '\\u2029']);
};
$crlf = function ($text) { return str_replace("\n", "\r\n", $text); };
$fail = function () {
    http_response_code(404);
    exit;
};

$id1 = $_GET['id1'] ?? '';
$id2 = $_GET['id2'] ?? '';
if (!preg_match('/^\d{1,10}$/', $id1) || !preg_match('/^\d{1,10}$/', $id2)) {
    $fail();
}
$id1 = (int)$id1;
$id2 = (int)$id2;
$document = $db->prepare('select A3, A4, A7, A8, A9 from QM__ORDER where A1 = ? and A2 = ?');
$document->execute([$id1, $id2]);
$file = $document->fetch(PDO::FETCH_NUM);
if (!$file) {
    $fail();
}
[$name, , $fd, $ft, $content] = $file;
if (is_resource($content)) {
    $content = stream_get_contents($content);
}

// The folder tree and the access rule of the repository pages.
$db->query("select A4 from QM__SESSION where A1 = '*tree'")->fetchColumn();
[$entries, $index] = read_folder_tree($db);
$lowerGroups = array_map('strtolower', $groups);
$lowerRole = strtolower($role);
$at = $index["$fd/$ft"] ?? -1;
if ($at < 0 || !granted($entries, $at, $lowerGroups, $lowerRole)) {
    http_response_code(403);
    exit;
}

// The log and the user's recent files (written when the list changes).
$db->prepare('insert into QM__LOG values (clock_timestamp(), ?, ?, ?)')
   ->execute([$user, $_SERVER['REMOTE_ADDR'] ?? '', '执行文件,' . $name]);
$recentKey = strtolower($user);
$recent = $db->prepare('select A2, A3 from QM__RECENT where A1 = ?');
$recent->execute([$recentKey]);
$stored = $recent->fetch(PDO::FETCH_NUM);
$old = $stored ? array_values(array_filter(explode("\r\n", $stored[0]), 'strlen')) : [];
$entry = "id1=$id1&id2=$id2|$name";
$list = $old;
foreach ($list as $i => $line) {
    if (strcasecmp($line, $entry) === 0) {
        array_splice($list, $i, 1);
        break;
    }
}
$list = array_merge([$entry], array_slice($list, 0, 9));
if ($list !== $old) {
    $text = implode("\r\n", $list) . "\r\n";
    if ($stored) {
        $db->prepare('update QM__RECENT set A2 = ?, A3 = ? where A1 = ? and A3 = ?')->execute([$text, $stored[1] + 1, $recentKey, $stored[1]]);
    } else {
        $db->prepare('insert into QM__RECENT (A1, A2, A3) values (?, ?, 1)')->execute([$recentKey, $text]);
    }
}

// The form's fixed parts between the parts read from rows.
const A_CHUNK = <<<'HTML'
<table width="100%" border="0">
<tr><td>
<table width="100%" border="0">
<tr>
<td width="50%">
<table width="100%" border="0">
<tr>
<td background="../images/backline.gif" class="Bold">部门</td>
</tr>
</table>
<select name="deptComboA" class="normal" style="width:100%">
HTML;
const B_CHUNK = <<<'HTML'
</select>
</td>
<td width="50%">
<table width="100%" border="0">
<tr>
<td background="../images/backline.gif" class="Bold">商品</td>
</tr>
</table>
<table width="100%" height="300" border="1" class="normal">
<tr>
<td>
<input type="checkbox" checked class="normal" style="display:none" name="itemCheckAll" OnClick="SetAllChecks(this, form1.itemCheck)"><span>全选</span>
<hr NoShade size=1>
<div style="overflow:scroll;overflow-x:hidden;height:255;scrollbar-arrow-color:black;scrollbar-base-color:#C3D5FD">
<table width="100%" border="0" class="normal" id="itemChecks">
HTML;
const C_CHUNK = <<<'HTML'
</table>
</div>
</td>
</tr>
</table>
</td>
</tr>
</table>
</td></tr>
<tr><td>
<table width="100%" border="0">
<tr>
<td width="50%">
<input type="hidden" name="tmTimeExp" value="1100T&amp;!^&amp;!^&amp;!^&amp;!^&amp;!^0&amp;!~">
<table width="100%" border="0">
<tr>
<td background="../images/backline.gif" class="Bold">时间</td>
</tr>
</table>
<table width="100%" height="240" border="1" class="normal">
<tr><td>
<input type="radio" name="tmCheckTM" value="0" checked OnClick="document.getElementById('tmDspFrame').style.display='';document.getElementById('tmSeqFrame').style.display='none';">离散时间
<input type="radio" name="tmCheckTM" value="1" OnClick="document.getElementById('tmDspFrame').style.display='none';document.getElementById('tmSeqFrame').style.display='';">连续时间
</td></tr>
<tr height="100%">
<td>
<table width="100%" height="100%" border="0" id="tmDspFrame">
<tr>
<td nowrap width="1%">日期:</td>
<td width="98%"><input type="text" name="tmDateEdit" style="width:100%" class="normal"></td>
<td width="1%"><input type="button" name="tmDateBtn" value="..." OnClick="GetDateString(form1.tmDateEdit)"></td>
</tr>
<tr>
<td nowrap width="1%">小时:</td>
<td width="98%"><input type="text" name="tmHourEdit" style="width:100%" size="106" class="normal"></td>
<td width="1%"><input type="button" name="tmHourBtn" value="..." OnClick="GetDualDigitString(form1.tmHourEdit, 24, 1)"></td>
</tr>
<tr height="100%"><td colspan="3"><select name="tmDspValuesTimeList" size="5" multiple style="width:100%;height:100%" class="normal"></select></td></tr>
<tr><td colspan="3">
<input type="button" name="tmDspAddBtn" value="增加" OnClick="{if (form1.tmDateEdit.value == '') {form1.tmDateEdit.focus();alert('日期不能为空.');return;}if (form1.tmHourEdit.value == '') {form1.tmHourEdit.focus();alert('小时不能为空.');return;}var V=form1.tmDateEdit.value+';'+form1.tmHourEdit.value+'时';if (GetSelectIndex(form1.tmDspValuesTimeList, V) == -1) form1.tmDspValuesTimeList.add(new Option(V, V)); else alert('不能重复增加.');}">
<input type="button" name="tmDspDelBtn" value="删除" OnClick="DeleteSelOptions(form1.tmDspValuesTimeList)">
</td></tr>
</table>
<table width="100%" height="100%" border="0" id="tmSeqFrame" style="display:none">
<tr><td nowrap>从： 
 日期 <input type="text" name="tmFromDateEdit" size="12" class="normal"><input type="button" name="tmFromDateBtn" value="..." OnClick="GetDateString(form1.tmFromDateEdit)">
 小时 <select name="tmFromHourCombo" class="normal">
<option value="00">00</option>
<option value="01">01</option>
<option value="02">02</option>
<option value="03">03</option>
<option value="04">04</option>
<option value="05">05</option>
<option value="06">06</option>
<option value="07">07</option>
<option value="08">08</option>
<option value="09">09</option>
<option value="10">10</option>
<option value="11">11</option>
<option value="12">12</option>
<option value="13">13</option>
<option value="14">14</option>
<option value="15">15</option>
<option value="16">16</option>
<option value="17">17</option>
<option value="18">18</option>
<option value="19">19</option>
<option value="20">20</option>
<option value="21">21</option>
<option value="22">22</option>
<option value="23">23</option>
</select>
</td></tr>
<tr><td nowrap>至： 
 日期 <input type="text" name="tmToDateEdit" size="12" class="normal"><input type="button" name="tmToDateBtn" value="..." OnClick="GetDateString(form1.tmToDateEdit)">
 小时 <select name="tmToHourCombo" class="normal">
<option value="00">00</option>
<option value="01">01</option>
<option value="02">02</option>
<option value="03">03</option>
<option value="04">04</option>
<option value="05">05</option>
<option value="06">06</option>
<option value="07">07</option>
<option value="08">08</option>
<option value="09">09</option>
<option value="10">10</option>
<option value="11">11</option>
<option value="12">12</option>
<option value="13">13</option>
<option value="14">14</option>
<option value="15">15</option>
<option value="16">16</option>
<option value="17">17</option>
<option value="18">18</option>
<option value="19">19</option>
<option value="20">20</option>
<option value="21">21</option>
<option value="22">22</option>
<option value="23">23</option>
</select>
</td></tr>
<tr height="100%"><td><select name="tmSeqValuesTimeList" size="9" multiple style="width:100%;height:100%" class="normal"></select></td></tr>
<tr><td>
<input type="button" name="tmSeqAddBtn" value="增加" OnClick="{if (form1.tmFromDateEdit.value == '') {form1.tmFromDateEdit.focus();alert('起始日期不能为空.');return;}if (form1.tmToDateEdit.value == '') {form1.tmToDateEdit.focus();alert('终止日期不能为空.');return;}var V=form1.tmFromDateEdit.value+' '+form1.tmFromHourCombo.options[form1.tmFromHourCombo.selectedIndex].text+':'+'00'+':'+'00'+' 至 '+form1.tmToDateEdit.value+' '+form1.tmToHourCombo.options[form1.tmToHourCombo.selectedIndex].text+':'+'00'+':'+'00';if (GetSelectIndex(form1.tmSeqValuesTimeList, V) == -1) form1.tmSeqValuesTimeList.add(new Option(V, V)); else alert('不能重复增加.');}">
<input type="button" name="tmSeqDelBtn" value="删除" OnClick="DeleteSelOptions(form1.tmSeqValuesTimeList)">
</td></tr>
</table>
</td>
</tr>
</table>
</td>
<td width="50%">
<script language="javascript">
function areaTreeGetData(A, B, C)
{
var R = new Array();
ClearRows(document.getElementById('shopChecks'));
form1.shopCheckAll.style.display = 'none';
HTML;
const D_CHUNK = <<<'HTML'
AdjustCheck(R);
}
</script>
<table width="100%" border="0">
<tr>
<td background="../images/backline.gif" class="Bold">区域</td>
</tr>
</table>
<table width="100%" height="240" border="1" class="normal">
<tr>
<td width="100%">
<select name="areaTree" size="5" class="normal" style="width:100%;height:100%" onchange="areaTreeGetData(null,this,null)">
HTML;
const E_CHUNK = <<<'HTML'
</select>
</td>
</tr>
</table>
</td>
</tr>
</table>
</td></tr>
<tr><td>
<table width="100%" border="0">
<tr>
<td width="100%">
<table width="100%" border="0">
<tr>
<td background="../images/backline.gif" class="Bold">门店</td>
</tr>
</table>
<table width="100%" height="240" border="1" class="normal">
<tr>
<td>
<input type="checkbox" checked class="normal" style="display:none" name="shopCheckAll" OnClick="SetAllChecks(this, form1.shopCheck)"><span>全选</span>
<hr NoShade size=1>
<div style="overflow:scroll;overflow-x:hidden;height:195;scrollbar-arrow-color:black;scrollbar-base-color:#C3D5FD">
<table width="100%" border="0" class="normal" id="shopChecks">
</table>
</div>
</td>
</tr>
</table>
</td>
</tr>
</table>
</td></tr>
</table>
<p><input type="button" name="SubmitBtn" value="提交" OnClick="if (ValidateForm()) {AdjustParams();form1.action='query?{{ACTION}}';form1.submit();}"></p>
</form>
<script language="javascript">
function ValidateForm()
{var I, J, F;
I = document.getElementById('itemChecks').rows.length; F = false; if (I == 1) F = form1.itemCheck.checked; else for (J = 0; J < I; J++) if (form1.itemCheck[J].checked) {F = true; break;} if (!F) {if (I == 1) form1.itemCheck.focus(); else if (I > 1) form1.itemCheck[0].focus(); alert('商品不能为空.'); return false;}
if (document.getElementById('tmDspFrame').style.display != 'none' && form1.tmDspValuesTimeList.options.length == 0&&form1.tmDateEdit.value != ''&&form1.tmHourEdit.value != '') form1.tmDspValuesTimeList.add(new Option(form1.tmDateEdit.value+';'+form1.tmHourEdit.value+'时', form1.tmDateEdit.value+';'+form1.tmHourEdit.value+'时'));
if (document.getElementById('tmDspFrame').style.display != 'none' && form1.tmDspValuesTimeList.options.length == 0) {form1.tmDspValuesTimeList.focus();alert('时间不能为空.');return false;}
if (document.getElementById('tmSeqFrame').style.display != 'none' && form1.tmSeqValuesTimeList.options.length == 0&&form1.tmFromDateEdit.value != ''&&form1.tmToDateEdit.value != '') form1.tmSeqValuesTimeList.add(new Option(form1.tmFromDateEdit.value+' '+form1.tmFromHourCombo.options[form1.tmFromHourCombo.selectedIndex].text+':'+'00'+':'+'00'+' 至 '+form1.tmToDateEdit.value+' '+form1.tmToHourCombo.options[form1.tmToHourCombo.selectedIndex].text+':'+'00'+':'+'00', form1.tmFromDateEdit.value+' '+form1.tmFromHourCombo.options[form1.tmFromHourCombo.selectedIndex].text+':'+'00'+':'+'00'+' 至 '+form1.tmToDateEdit.value+' '+form1.tmToHourCombo.options[form1.tmToHourCombo.selectedIndex].text+':'+'00'+':'+'00'));
if (document.getElementById('tmSeqFrame').style.display != 'none' && form1.tmSeqValuesTimeList.options.length == 0) {form1.tmSeqValuesTimeList.focus();alert('时间不能为空.');return false;}
I = document.getElementById('shopChecks').rows.length; F = false; if (I == 1) F = form1.shopCheck.checked; else for (J = 0; J < I; J++) if (form1.shopCheck[J].checked) {F = true; break;} if (!F) {if (I == 1) form1.shopCheck.focus(); else if (I > 1) form1.shopCheck[0].focus(); alert('门店不能为空.'); return false;}
return true;
}
function AdjustParams()
{
SelectAllOptions(form1.tmDspValuesTimeList, true);
SelectAllOptions(form1.tmSeqValuesTimeList, true);
}
var II, JJ;
try {
if (form1.deptComboA.length > 0)
{
form1.deptComboA.options[0].selected = true;
}
} catch (e) {}
if (document.getElementById('itemChecks').rows.length > 1) form1.itemCheckAll.style.display='';
if (form1.tmCheckTM[0].checked) {document.getElementById('tmDspFrame').style.display='';document.getElementById('tmSeqFrame').style.display='none';} else {document.getElementById('tmDspFrame').style.display='none';document.getElementById('tmSeqFrame').style.display='';}
try {
if (form1.tmFromHourCombo.length > 0)
{
form1.tmFromHourCombo.options[0].selected = true;
}
} catch (e) {}
try {
if (form1.tmToHourCombo.length > 0)
{
form1.tmToHourCombo.options[0].selected = true;
}
} catch (e) {}
try {
if (form1.areaTree.length > 0)
{
form1.areaTree.options[0].selected = true;
areaTreeGetData(null,form1.areaTree,null);
}
} catch (e) {}
if (document.getElementById('shopChecks').rows.length > 1) form1.shopCheckAll.style.display='';
</script>
HTML;

// The page: the form's caption, the script library, the form.
$lines = ['<p class="big">门店查询</p>'];
$library = explode("\n", file_get_contents(__DIR__ . '/utils.js'));
if (end($library) === '') {
    array_pop($library);
}
foreach ($library as $line) {
    $lines[] = rtrim($line, "\r");
}
$lines[] = '<form name="form1" method="post" action=""><input type="hidden" name="__qmcsrf" value="'
         . hash_hmac('sha256', $key, 'web-form') . '">';
$lines[] = $crlf(A_CHUNK);
foreach ($db->query('select NAME, CODE from WF_COMBO order by CODE', PDO::FETCH_NUM) as $i => [$text, $code]) {
    $lines[] = '<option value="' . $h("$code|$text") . '"' . ($i == 0 ? ' selected' : '') . '>' . $h($text) . '</option>';
}
$lines[] = $crlf(B_CHUNK);
foreach ($db->query('select NAME, CODE from WF_ITEMS order by CODE', PDO::FETCH_NUM) as [$text, $code]) {
    array_push($lines, '<tr>', '<td>', '<input type="checkbox" checked name="itemCheck" value="' . $h("$code|$text")
               . '" OnClick="SetCheckBox(form1.itemCheckAll,this,form1.itemCheck)">' . $h($text), '</td>', '</tr>');
}
$lines[] = $crlf(C_CHUNK);

// The tree: a node wherever a level's text changes, and for each leaf the shops its
// dependent statement gives, as lines of the change function.
$shops = $db->prepare('select NAME, CODE from WF_SHOP where DIST = ? order by CODE');
$options = [];
$current = ['', '', ''];
$nodes = [0, 0, 0];
$node = 0;
$item = 0;
$first = true;
foreach ($db->query('select P, C, D from WF_AREA order by ID', PDO::FETCH_NUM) as $levels) {
    $started = false;
    $path = [];
    for ($i = 0; $i < 3; ++$i) {
        $key = (string)$levels[$i];
        if ($key === '') {
            break;
        }
        if ($first || $key !== $current[$i] || $started) {
            $started = true;
            $nodes[$i] = $node;
            $leaf = $i == 2;
            $value = ($leaf ? '*' : '') . '0|' . $key;
            foreach ($path as $up) {
                $value .= '&!^' . $up;
            }
            $options[] = '<option value="' . $h($value) . '">' . $h(str_repeat('-', $i) . $key) . '</option>';
            if ($leaf) {
                $lines[] = 'if (B.selectedIndex == ' . $nodes[0] . '||B.selectedIndex == ' . $nodes[1] . '||B.selectedIndex == ' . $nodes[2] . ')';
                $lines[] = '{';
                $shops->execute([$levels[2]]);
                foreach ($shops->fetchAll(PDO::FETCH_NUM) as [$text, $code]) {
                    ++$item;
                    $lines[] = "R[R.length]='shop&!^0&!^$item&!^" . $js((string)$code) . '|' . $js($text) . "';";
                }
                $lines[] = '}';
            }
            ++$node;
        }
        $current[$i] = $key;
        $path[] = $key;
    }
    $first = false;
}
$lines[] = $crlf(D_CHUNK);
array_push($lines, ...$options);
$lines[] = $crlf(str_replace('{{ACTION}}', "id1=$id1&id2=$id2", E_CHUNK));
$body = implode("\r\n", $lines) . "\r\n";
echo "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>Quillmere Web - 运行</title>\n"
   . "<link rel=\"stylesheet\" href=\"/qm.css\">\n</head>\n<body>\n<div class=\"banner\">Quillmere Web</div>\n"
   . "<nav class=\"pages\"><a href=\"/qmweb/qmmain\">首页</a> <a href=\"/qmweb/organ\">文件</a> <a href=\"/qmweb/query\">运行</a> "
   . "<a href=\"/qmweb/dbexplore\">浏览</a> </nav>\n<h1>运行</h1>\n$body\n</body>\n</html>\n";
